# SPDX-License-Identifier: MIT
# fish completion for talvir: its options, the names that --adapter and --screen take,
# and file names after --png.
complete -c talvir -s h -l help -d 'Show the options and end'
complete -c talvir -s V -l version -d 'Show the version and end'
complete -c talvir -l adapter -x -a 'vga ega cga herc' -d 'Graphics adapter to draw for'
complete -c talvir -l screen -x -a 'auto window kitty sixel text' -d 'Where the plot screen is shown'
complete -c talvir -l png -r -F -d 'Write the plot screen to a PNG file'
complete -c talvir -l zoom -x -d 'Zoom factor, with --png (1 to 1000)'
