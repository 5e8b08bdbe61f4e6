// SPDX-License-Identifier: MIT
/* A Weston module for end-to-end tests under the headless backend, which has no input
 * devices at all: it adds a seat with a keyboard and a pointer, and takes commands on a
 * Unix socket (its path in TALVIR_WESTON_INPUT) to press keys, move the pointer, click,
 * and list the mapped windows. One command a line, each answered on the same
 * connection, the answer ending with "ok" or "error" on a line of its own:
 *
 *   key CODE...     press the Linux key codes in order, release them in reverse
 *   move X Y        put the pointer at X,Y of the desktop
 *   click BUTTON    press and release a pointer button (272: the left one)
 *   windows         one line "X Y WIDTH HEIGHT TITLE" for each mapped window: its
 *                   geometry as the client set it, on the desktop
 *   resize W H TITLE  ask the window of that title to take the size W x H (its
 *                   geometry), as an interactive resize by its user does
 *   damage          one line "X Y WIDTH HEIGHT TITLE" for each commit of a window's
 *                   surface with damage since the last time asked (at most the last
 *                   256): the bounding box of the damage it added, in surface units
 *
 * Weston installs no header for the input entry points that backends use; they are
 * declared here as libweston exports them. Weston 10 (Debian 12) and 14 (Debian 13)
 * differ: 14 has the desktop surfaces inside libweston, passes positions as
 * weston_coord values, and installs no header for the module entry point. */
#define _GNU_SOURCE
#include <libweston/libweston.h>
#include <libweston/version.h>
#if WESTON_VERSION_MAJOR >= 12
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec,
                      const char *seat_name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
int weston_seat_init_pointer(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
#if WESTON_VERSION_MAJOR >= 12
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time,
                            struct weston_coord_global position);
#else
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x,
                            double y);
#endif
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);
WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

struct input {
  struct weston_compositor *compositor;
  struct weston_seat seat;
  struct wl_listener surface_created;
  struct wl_listener output_created;
};

static struct input Input;

/* The damage of the commits of windows, oldest first. */
#define DAMAGE_KEPT 256

struct damage {
  int x, y, width, height;
  char title[64];
};

static struct damage Damage[DAMAGE_KEPT];
static int DamageCount;

/* The repaints of the outputs so far. */
static unsigned long Repaints;

struct watched_output {
  struct wl_listener frame;
  struct wl_listener destroy;
};

static void on_frame(struct wl_listener *listener, void *data) {
  (void)listener;
  (void)data;
  ++Repaints;
}

static void on_output_destroyed(struct wl_listener *listener, void *data) {
  (void)data;
  struct watched_output *watched = wl_container_of(listener, watched, destroy);
  wl_list_remove(&watched->frame.link);
  wl_list_remove(&watched->destroy.link);
  free(watched);
}

static void watch_output(struct weston_output *output) {
  struct watched_output *watched = calloc(1, sizeof *watched);
  if (!watched) return;
  watched->frame.notify = on_frame;
  watched->destroy.notify = on_output_destroyed;
  wl_signal_add(&output->frame_signal, &watched->frame);
  wl_signal_add(&output->destroy_signal, &watched->destroy);
}

static void on_output_created(struct wl_listener *listener, void *data) {
  (void)listener;
  watch_output(data);
}

/* A surface watched for its commits, until it goes, and the damage it had after the
 * last one unless an output was repainted since. */
struct watched_surface {
  struct wl_listener commit;
  struct wl_listener destroy;
  pixman_region32_t seen;
  unsigned long repaints;
};

/* The damage a commit added: the surface's damage gathers the commits' until the next
 * repaint, so what it had after the commit before, with no repaint since, is taken out. */
static void on_commit(struct wl_listener *listener, void *data) {
  struct watched_surface *watched = wl_container_of(listener, watched, commit);
  struct weston_surface *surface = data;
  if (watched->repaints != Repaints) pixman_region32_clear(&watched->seen);
  watched->repaints = Repaints;
  pixman_region32_t added;
  pixman_region32_init(&added);
  pixman_region32_subtract(&added, &surface->damage, &watched->seen);
  pixman_region32_copy(&watched->seen, &surface->damage);
  const pixman_box32_t box = *pixman_region32_extents(&added);
  pixman_region32_fini(&added);
  if (!weston_surface_is_desktop_surface(surface)) return;
  if (box.x2 <= box.x1 || box.y2 <= box.y1) return;
  if (DamageCount == DAMAGE_KEPT) {
    memmove(Damage, Damage + 1, sizeof Damage[0] * (DAMAGE_KEPT - 1));
    --DamageCount;
  }
  struct damage *entry = &Damage[DamageCount++];
  *entry = (struct damage){box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1, ""};
  const char *title = weston_desktop_surface_get_title(weston_surface_get_desktop_surface(surface));
  snprintf(entry->title, sizeof entry->title, "%s", title ? title : "");
}

static void on_surface_destroyed(struct wl_listener *listener, void *data) {
  (void)data;
  struct watched_surface *watched = wl_container_of(listener, watched, destroy);
  wl_list_remove(&watched->commit.link);
  wl_list_remove(&watched->destroy.link);
  pixman_region32_fini(&watched->seen);
  free(watched);
}

static void on_surface_created(struct wl_listener *listener, void *data) {
  (void)listener;
  struct weston_surface *surface = data;
  struct watched_surface *watched = calloc(1, sizeof *watched);
  if (!watched) return;
  watched->commit.notify = on_commit;
  watched->destroy.notify = on_surface_destroyed;
  pixman_region32_init(&watched->seen);
  wl_signal_add(&surface->commit_signal, &watched->commit);
  wl_signal_add(&surface->destroy_signal, &watched->destroy);
}

static void list_damage(FILE *out) {
  for (int i = 0; i < DamageCount; ++i)
    fprintf(out, "%d %d %d %d %s\n", Damage[i].x, Damage[i].y, Damage[i].width,
            Damage[i].height, Damage[i].title);
  DamageCount = 0;
}

static void now(struct timespec *time) { clock_gettime(CLOCK_MONOTONIC, time); }

static int press_keys(char *codes) {
  uint32_t keys[8];
  int count = 0;
  char *rest = NULL;
  for (char *word = strtok_r(codes, " ", &rest); word && count < 8; word = strtok_r(NULL, " ", &rest))
    keys[count++] = (uint32_t)strtoul(word, NULL, 10);
  if (count == 0) return -1;
  struct timespec time;
  now(&time);
  for (int i = 0; i < count; ++i)
    notify_key(&Input.seat, &time, keys[i], WL_KEYBOARD_KEY_STATE_PRESSED,
               STATE_UPDATE_AUTOMATIC);
  for (int i = count - 1; i >= 0; --i)
    notify_key(&Input.seat, &time, keys[i], WL_KEYBOARD_KEY_STATE_RELEASED,
               STATE_UPDATE_AUTOMATIC);
  return 0;
}

static int move_pointer(const char *arguments) {
  double x = 0, y = 0;
  if (sscanf(arguments, "%lf %lf", &x, &y) != 2) return -1;
  struct timespec time;
  now(&time);
#if WESTON_VERSION_MAJOR >= 12
  struct weston_coord_global position = {.c = {.x = x, .y = y}};
  notify_motion_absolute(&Input.seat, &time, position);
#else
  notify_motion_absolute(&Input.seat, &time, x, y);
#endif
  notify_pointer_frame(&Input.seat);
  return 0;
}

static int click(const char *arguments) {
  int button = 0;
  if (sscanf(arguments, "%d", &button) != 1) return -1;
  struct timespec time;
  now(&time);
  notify_button(&Input.seat, &time, button, WL_POINTER_BUTTON_STATE_PRESSED);
  notify_pointer_frame(&Input.seat);
  notify_button(&Input.seat, &time, button, WL_POINTER_BUTTON_STATE_RELEASED);
  notify_pointer_frame(&Input.seat);
  return 0;
}

/* Where a point of a window's surface is on the desktop. */
static void view_to_global(struct weston_view *view, struct weston_geometry box, float *x,
                           float *y) {
#if WESTON_VERSION_MAJOR >= 12
  const struct weston_coord_surface point = weston_coord_surface(box.x, box.y, view->surface);
  const struct weston_coord_global global = weston_coord_surface_to_global(view, point);
  *x = (float)global.c.x;
  *y = (float)global.c.y;
#else
  weston_view_to_global_float(view, (float)box.x, (float)box.y, x, y);
#endif
}

static void list_windows(FILE *out) {
  struct weston_view *view;
  wl_list_for_each(view, &Input.compositor->view_list, link) {
    if (!weston_view_is_mapped(view) || !weston_surface_is_desktop_surface(view->surface))
      continue;
    struct weston_desktop_surface *window = weston_surface_get_desktop_surface(view->surface);
    const struct weston_geometry box = weston_desktop_surface_get_geometry(window);
    float x = 0, y = 0;
    view_to_global(view, box, &x, &y);
    const char *title = weston_desktop_surface_get_title(window);
    fprintf(out, "%d %d %d %d %s\n", (int)x, (int)y, box.width, box.height, title ? title : "");
  }
}

static int resize_window(const char *arguments) {
  int width = 0, height = 0, used = 0;
  if (sscanf(arguments, "%d %d %n", &width, &height, &used) != 2 || width <= 0 || height <= 0)
    return -1;
  struct weston_view *view;
  wl_list_for_each(view, &Input.compositor->view_list, link) {
    if (!weston_surface_is_desktop_surface(view->surface)) continue;
    struct weston_desktop_surface *window = weston_surface_get_desktop_surface(view->surface);
    const char *title = weston_desktop_surface_get_title(window);
    if (!title || strcmp(title, arguments + used) != 0) continue;
    weston_desktop_surface_set_size(window, width, height);
    return 0;
  }
  return -1;
}

static void run_command(char *line, FILE *out) {
  int status = -1;
  if (strncmp(line, "key ", 4) == 0) status = press_keys(line + 4);
  else if (strncmp(line, "move ", 5) == 0) status = move_pointer(line + 5);
  else if (strncmp(line, "click ", 6) == 0) status = click(line + 6);
  else if (strncmp(line, "resize ", 7) == 0) status = resize_window(line + 7);
  else if (strcmp(line, "windows") == 0) {
    list_windows(out);
    status = 0;
  } else if (strcmp(line, "damage") == 0) {
    list_damage(out);
    status = 0;
  }
  fputs(status == 0 ? "ok\n" : "error\n", out);
}

/* One connection: its commands, read to its end (the tests send a few lines at a time
 * and wait for each answer). */
static int on_client(int fd, uint32_t mask, void *data) {
  char buffer[512];
  const ssize_t got = (mask & WL_EVENT_READABLE) ? read(fd, buffer, sizeof buffer - 1) : 0;
  struct wl_event_source **source = data;
  if (got <= 0) {
    wl_event_source_remove(*source);
    free(source);
    close(fd);
    return 0;
  }
  buffer[got] = '\0';
  char *answer = NULL;
  size_t length = 0;
  FILE *out = open_memstream(&answer, &length);
  char *rest = NULL;
  for (char *line = strtok_r(buffer, "\n", &rest); line; line = strtok_r(NULL, "\n", &rest))
    run_command(line, out);
  fclose(out);
  if (write(fd, answer, length) < 0) weston_log("talvir input: answer lost\n");
  free(answer);
  return 0;
}

static int on_connection(int listener, uint32_t mask, void *data) {
  (void)mask;
  (void)data;
  const int fd = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
  if (fd < 0) return 0;
  struct wl_event_source **source = malloc(sizeof *source);
  struct wl_event_loop *loop = wl_display_get_event_loop(Input.compositor->wl_display);
  *source = wl_event_loop_add_fd(loop, fd, WL_EVENT_READABLE, on_client, source);
  return 0;
}

static int listen_on(const char *path) {
  struct sockaddr_un address = {.sun_family = AF_UNIX};
  if (strlen(path) >= sizeof address.sun_path) return -1;
  strcpy(address.sun_path, path);
  unlink(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, (struct sockaddr *)&address, sizeof address) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
  (void)argc;
  (void)argv;
  const char *path = getenv("TALVIR_WESTON_INPUT");
  if (!path) return -1;
  Input.compositor = compositor;
  Input.surface_created.notify = on_surface_created;
  wl_signal_add(&compositor->create_surface_signal, &Input.surface_created);
  Input.output_created.notify = on_output_created;
  wl_signal_add(&compositor->output_created_signal, &Input.output_created);
  struct weston_output *output;
  wl_list_for_each(output, &compositor->output_list, link) watch_output(output);
  weston_seat_init(&Input.seat, compositor, "default");
  if (weston_seat_init_keyboard(&Input.seat, NULL) != 0) return -1;
  weston_seat_init_pointer(&Input.seat);
  const int listener = listen_on(path);
  if (listener < 0) return -1;
  struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
  wl_event_loop_add_fd(loop, listener, WL_EVENT_READABLE, on_connection, NULL);
  return 0;
}
