// The SDL2 window presenter: one window titled "TALVIR" that shows the graphics
// library's framebuffer sharp and in its shape, and delivers the keys and the close
// button pressed in it. The picture is scaled by nearest neighbour straight into SDL's
// window surface, in software (no GPU context to set up, a few ms to start), and only
// the screen rectangles of the parts the graphics library found changed are drawn and
// sent to the display, so a step of a sweep costs the same at every scale. The picture
// is kept in the window's colours for redraws. Waits block in the console's one wait on
// the display connection and the terminal, never spinning.
#include "platform/display/sdl_presenter.h"

#include "platform/console/wait_for.h"
#include "platform/display/wayland_probe.h"
#include "platform/display/x11_guard.h"
#include "platform/display/x11_picture.h"
#include "platform/display/x11_probe.h"
#include "platform/runtime.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Last: SDL_syswm.h brings in Xlib, whose macros must not meet the headers above.
#include <SDL.h>
#include <SDL_syswm.h>

namespace {

using ColourTable = std::array<uint32_t, 256>;

// Every pixel value as 0x00RRGGBB (SDL_PIXELFORMAT_RGB888), for both kinds of frame.
constexpr ColourTable MakeColourTable(bool twoColour) {
  ColourTable table{};
  FrameView kind;
  kind.TwoColour = twoColour;
  for (int value = 0; value < 256; ++value)
    table[value] = PixelColour(kind, static_cast<uint8_t>(value));
  return table;
}

constexpr ColourTable SixteenColours = MakeColourTable(false);
constexpr ColourTable TwoColours = MakeColourTable(true);

constexpr int EventSliceMs = 10;        // terminal check interval without a display fd
constexpr std::string_view WindowTitle = "TALVIR";

struct SdlState {
  bool SdlUp = false;                 // SDL's video is initialised
  SDL_Window* Window = nullptr;
  int FrameWidth = 0;                 // of the kept frame
  int FrameHeight = 0;
  PictureSize Shape;                  // the picture at scale 1
  bool TwoColour = false;
  bool Visible = false;
  int EventFd = -1;                   // the display connection; -1: none known
  Display* X11 = nullptr;             // the X connection, when the driver is X11
  unsigned long X11Window = 0;        // and the window on it
  bool EventFdReadable = false;       // the last block saw input on the connection
  bool Flushed = false;               // no X request made since the last flush
  std::vector<uint32_t> Shown;        // the last presented frame in colours, 0x00RRGGBB
};

SdlState State;

// Where the kept frame stands on the window's surface: made anew whenever the surface
// or the frame's shape changes.
struct SurfaceLayout {
  SDL_Surface* Surface = nullptr;
  int SurfaceWidth = 0;
  int SurfaceHeight = 0;
  int FrameWidth = 0;
  int FrameHeight = 0;
  PictureSize Shape;
  PictureBox Box;                     // the picture, in surface pixels
  std::vector<int> RowSource;         // for each row of the box, the frame row it shows
  std::vector<int> ColumnSource;      // for each column of the box, the frame column
  std::vector<uint32_t> Line;         // one row of the box being put together
};

SurfaceLayout Layout;

// ---- Setting up -------------------------------------------------------------------

// Hints that must be in place before SDL_Init: the program owns its signals, closing
// the window is a request we answer (not an SDL_QUIT), and nothing waits for vsync.
void SetHints() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");   // a dialogue, not a game
}

// Only key presses and the window's own events are wanted: the rest is never queued,
// so that nothing else wakes a wait.
void IgnoreOtherEvents() {
  constexpr std::array ignored = {
      SDL_KEYUP,           SDL_TEXTINPUT,       SDL_TEXTEDITING,   SDL_KEYMAPCHANGED,
      SDL_MOUSEMOTION,     SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
      SDL_FINGERDOWN,      SDL_FINGERUP,        SDL_FINGERMOTION,  SDL_DROPFILE,
      SDL_DROPTEXT,        SDL_DROPBEGIN,       SDL_DROPCOMPLETE,  SDL_CLIPBOARDUPDATE,
      SDL_DISPLAYEVENT,    SDL_TEXTEDITING_EXT,
  };
  for (SDL_EventType type : ignored) SDL_EventState(type, SDL_IGNORE);
  SDL_StopTextInput();
}

// Drivers that stand for no display: SDL's offscreen and dummy ones (evdev is the
// dummy with input devices).
bool IsStandIn(std::string_view name) {
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

// Without XDG_RUNTIME_DIR (and no absolute WAYLAND_DISPLAY) the Wayland client library
// cannot connect, and it says so on standard error when asked to.
bool WaylandReachable() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return (runtime && *runtime) || (display && display[0] == '/');
}

// The video driver the user named in SDL_VIDEODRIVER; nullptr when none was (an empty
// value names none).
const char* NamedDriver() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named && *named ? named : nullptr;
}

// The drivers of a comma-separated list, in its order.
std::vector<std::string> SplitDrivers(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const size_t comma = std::min(list.find(','), list.size());
    if (comma > 0) names.emplace_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return names;
}

// The drivers SDL is to try: the ones named, or else SDL's own that can reach a display,
// in SDL's order (X11 before Wayland). X11 only where its server answers in time, and
// Wayland only where its compositor can take the window: SDL's driver crashes on one
// without a seat, and both would wait for a silent server for ever.
std::vector<std::string> CandidateDrivers() {
  std::vector<std::string> names;
  if (const char* named = NamedDriver()) {
    names = SplitDrivers(named);
  } else {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
      if (!IsStandIn(SDL_GetVideoDriver(i))) names.emplace_back(SDL_GetVideoDriver(i));
  }
  std::erase_if(names, [](const std::string& name) {
    if (name == "x11") return !X11ServerAnswers();
    return name == "wayland" && !(WaylandReachable() && WaylandCanTakeWindow());
  });
  return names;
}

// Tells SDL which drivers to try; false when there is none. The list overrides the
// environment, where an empty SDL_VIDEODRIVER would otherwise make SDL try them all.
// x11First tells whether SDL tries X11 first with a display to reach.
bool ChooseDrivers(bool& x11First) {
  const std::vector<std::string> names = CandidateDrivers();
  std::string drivers;
  for (const std::string& name : names) drivers += (drivers.empty() ? "" : ",") + name;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  const char* display = std::getenv("DISPLAY");
  x11First = !names.empty() && names.front() == "x11" && display && *display;
  return !drivers.empty();
}

// SDL 2.26 falls back to its offscreen or dummy driver when no display can be reached.
// Those count as a display only when asked for by name (ChooseDrivers leaves them out;
// this holds whatever SDL ended up with).
bool ReachedDisplay() {
  if (NamedDriver()) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && !IsStandIn(driver);
}

// The window surface stays in software, no GPU framebuffer behind it, where the video
// driver has a surface of its own (X11 shares one with the server). Wayland and KMSDRM
// have none, and SDL then needs its GPU-backed one. Read at the first window surface.
void ChooseFramebuffer() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  if (name == "x11" || IsStandIn(name)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The display went away: nothing may reach it again, so the window is forgotten as if
// it had never been, and the program ends as after any fault, farewell included.
void DisplayLost() {
  GuardWindow(0);
  X11PictureForget();
  State = SdlState{};
  Layout = SurfaceLayout{};
  FatalError("Errore: la connessione con il display e` stata interrotta.", 1);
}

// An environment variable set for the span of SDL's start and put back afterwards.
struct SavedVariable {
  const char* Name;
  std::string Value;
  bool Was = false;
};

SavedVariable SetFor(const char* name, const char* value, bool keepExisting, bool apply = true) {
  SavedVariable saved{name, {}, false};
  const char* current = std::getenv(name);
  saved.Was = current != nullptr;
  if (current) saved.Value = current;
  if (apply && !(keepExisting && current)) setenv(name, value, 1);
  return saved;
}

void Restore(const SavedVariable& saved) {
  if (saved.Was) {
    setenv(saved.Name, saved.Value.c_str(), 1);
  } else {
    unsetenv(saved.Name);
  }
}

// SDL's start, without two costs that buy this window nothing. Its keyboard set-up
// opens the X input method, which parses the locale's whole Compose table (most of the
// start-up time); the window reads key presses, never composed text, so the table is
// an empty one. Only for X11: Wayland's keyboard library refuses that file and says so.
// Without a session bus libdbus would launch one (dbus-launch, a daemon
// that outlives the program) for features the window leaves off (text input, screen
// saver inhibition); a bus that exists is used as before.
bool StartSdl(bool x11First) {
  const SavedVariable compose = SetFor("XCOMPOSEFILE", "/dev/null", false, x11First);
  const SavedVariable bus = SetFor("DBUS_SESSION_BUS_ADDRESS", "disabled:", true);
  const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
  Restore(bus);
  Restore(compose);
  return started;
}

bool OpenFirstWindow();
void Close();

bool Open() {
  if (State.SdlUp) return true;
  SetHints();
  bool x11First = false;
  if (!ChooseDrivers(x11First)) return false;
  if (!StartSdl(x11First)) {
    SDL_Quit();
    return false;
  }
  if (!ReachedDisplay() || SDL_GetNumVideoDisplays() < 1) {
    SDL_Quit();
    return false;
  }
  ChooseFramebuffer();
  IgnoreOtherEvents();
  GuardX11Connection(DisplayLost);
  State.SdlUp = true;
  if (OpenFirstWindow()) return true;
  Close();
  return false;
}

// ---- The display connection ---------------------------------------------------------

// The Wayland connection's descriptor, from the client library SDL has already loaded
// (the program does not link it).
int WaylandFd(wl_display* display) {
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return -1;
  using GetFd = int (*)(wl_display*);
  auto getFd = reinterpret_cast<GetFd>(dlsym(library, "wl_display_get_fd"));
  const int fd = getFd ? getFd(display) : -1;
  dlclose(library);
  return fd;
}

// The display connection's descriptor; on X11 the window is guarded as well.
int DisplayFd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return -1;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      GuardWindow(info.info.x11.window);
      State.X11 = info.info.x11.display;
      State.X11Window = info.info.x11.window;
      return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND: return WaylandFd(info.info.wl.display);
#endif
    default: return -1;
  }
}

// ---- Geometry of the window -----------------------------------------------------------

PictureSize DesktopSize() {
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
    return {bounds.w, bounds.h};
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return {mode.w, mode.h};
  return {0, 0};
}

PictureSize WindowSizeFor(PictureSize shape) {
  const int scale = WindowScale(shape, DesktopSize());
  return {shape.Width * scale, shape.Height * scale};
}

// A surface the picture can be drawn into: pixels of 2 to 4 bytes in a format of
// colour channels (SDL converts into any of them), not palette indices.
bool UsableSurface(const SDL_Surface* surface) {
  if (!surface || !surface->format || surface->w <= 0 || surface->h <= 0) return false;
  const SDL_PixelFormat& format = *surface->format;
  return !SDL_ISPIXELFORMAT_INDEXED(format.format) && !SDL_ISPIXELFORMAT_FOURCC(format.format) &&
         format.BytesPerPixel >= 2 && format.BytesPerPixel <= 4;
}

// ---- Drawing --------------------------------------------------------------------------

// Which frame line each of count screen lines shows when lines frame lines fill them:
// nearest neighbour, sampled at the middle of the screen line.
std::vector<int> LineSources(int lines, int count) {
  std::vector<int> sources(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    sources[i] = static_cast<int>((2LL * i + 1) * lines / (2LL * count));
  return sources;
}

// Lays the kept frame out on a target (the window's surface, or the window itself when
// the server scales) of the given size; true when the layout was made anew, so the
// whole target is to be drawn.
bool UpdateLayout(SDL_Surface* surface, int width, int height) {
  SurfaceLayout& l = Layout;
  const bool fresh = surface != l.Surface || width != l.SurfaceWidth ||
                     height != l.SurfaceHeight || State.FrameWidth != l.FrameWidth ||
                     State.FrameHeight != l.FrameHeight || !(State.Shape == l.Shape);
  if (!fresh) return false;
  l.Surface = surface;
  l.SurfaceWidth = width;
  l.SurfaceHeight = height;
  l.FrameWidth = State.FrameWidth;
  l.FrameHeight = State.FrameHeight;
  l.Shape = State.Shape;
  l.Box = FitPicture(State.Shape, {width, height});
  l.RowSource = LineSources(State.FrameHeight, l.Box.Height);
  l.ColumnSource = LineSources(State.FrameWidth, l.Box.Width);
  l.Line.assign(surface ? static_cast<size_t>(l.Box.Width) : 0, 0);
  return true;
}

// Another client can make the window any size (without a window manager, up to X's
// 32767 pixels a side), and SDL's surface would be as large. A window beyond the bound
// is given a size within it; nothing is drawn until it has it (its resize redraws).
bool WithinBound(SDL_Window* window) {
  PictureSize size, pixels;
  SDL_GetWindowSize(window, &size.Width, &size.Height);
  SDL_GetWindowSizeInPixels(window, &pixels.Width, &pixels.Height);
  const PictureSize bounded = BoundedWindowSize(size, pixels);
  if (bounded == size) return true;
  SDL_SetWindowSize(window, bounded.Width, bounded.Height);
  SDL_GetWindowSizeInPixels(window, &pixels.Width, &pixels.Height);
  return pixels.Width <= MaxWindowSide && pixels.Height <= MaxWindowSide;
}

// The window's surface with the layout of the kept frame on it; nullptr when there is
// none. fresh: the layout was made anew, so the whole surface is to be drawn.
SDL_Surface* CurrentSurface(bool& fresh) {
  if (!WithinBound(State.Window)) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(State.Window);
  if (!UsableSurface(surface)) return nullptr;
  fresh = UpdateLayout(surface, surface->w, surface->h);
  return surface;
}

// The rows top..bottom and columns left..right of the box (inclusive), scaled from the
// kept frame into the surface. A row that shows the same frame row as the one above it
// is copied from it.
void DrawBoxPart(SDL_Surface* surface, int top, int bottom, int left, int right) {
  const SurfaceLayout& l = Layout;
  const int width = right - left + 1;
  const int bytes = width * surface->format->BytesPerPixel;
  uint8_t* const pixels = static_cast<uint8_t*>(surface->pixels);
  for (int row = top; row <= bottom; ++row) {
    uint8_t* target = pixels + static_cast<ptrdiff_t>(l.Box.Y + row) * surface->pitch +
                      static_cast<ptrdiff_t>(l.Box.X + left) * surface->format->BytesPerPixel;
    if (row > top && l.RowSource[row] == l.RowSource[row - 1]) {
      std::memcpy(target, target - surface->pitch, static_cast<size_t>(bytes));
      continue;
    }
    const uint32_t* source =
        State.Shown.data() + static_cast<size_t>(l.RowSource[row]) * State.FrameWidth;
    uint32_t* line = Layout.Line.data();
    for (int i = 0; i < width; ++i) line[i] = source[l.ColumnSource[left + i]];
    SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGB888, line, width * 4, surface->format->format,
                      target, surface->pitch);
  }
}

// The part of the box that shows the frame lines first..last: false when it shows none
// of them (a picture smaller than the frame skips lines).
bool BoxLines(const std::vector<int>& sources, int first, int last, int& from, int& to) {
  const auto begin = sources.begin();
  from = static_cast<int>(std::lower_bound(begin, sources.end(), first) - begin);
  to = static_cast<int>(std::upper_bound(begin, sources.end(), last) - begin) - 1;
  return from <= to;
}

// The parts of a target around the picture's box (empty when the picture fills it).
std::array<SDL_Rect, 4> Margins(int width, int height) {
  const PictureBox& box = Layout.Box;
  const int right = box.X + box.Width;
  const int bottom = box.Y + box.Height;
  return {{
      {0, 0, width, box.Y},                                   // above
      {0, bottom, width, height - bottom},                    // below
      {0, box.Y, box.X, box.Height},                          // left
      {right, box.Y, width - right, box.Height},              // right
  }};
}

// Paints the margins of the surface black, so that each pixel is written once.
void FillMargins(SDL_Surface* surface) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& margin : Margins(surface->w, surface->h))
    if (margin.w > 0 && margin.h > 0) SDL_FillRect(surface, &margin, black);
}

// ---- Drawing on the X server --------------------------------------------------------

// The X server can scale the kept frame for the window (X11 with RENDER and a window of
// colour channels); otherwise the window's surface is drawn.
bool ServerCanScale() {
  if (!State.X11 || !State.Window || State.EventFd < 0 || State.FrameWidth <= 0) return false;
  return X11PictureReady(State.X11, State.X11Window, State.FrameWidth, State.FrameHeight);
}

// The window's size in pixels when the X server scales the picture for it; false when
// it cannot, and the surface is drawn instead.
bool ServerScales(int& width, int& height) {
  if (!ServerCanScale() || !WithinBound(State.Window)) return false;
  SDL_GetWindowSizeInPixels(State.Window, &width, &height);
  return width > 0 && height > 0;
}

// The whole frame to the server, and the whole window drawn from it.
void RedrawOnServer(int width, int height) {
  UpdateLayout(nullptr, width, height);
  X11PictureUpload(State.Shown.data(), State.FrameWidth, 0, 0, State.FrameWidth,
                   State.FrameHeight);
  for (const SDL_Rect& margin : Margins(width, height))
    X11PictureFillBlack(margin.x, margin.y, margin.w, margin.h);
  X11PictureShow(Layout.Box, 0, 0, Layout.Box.Width, Layout.Box.Height);
  X11PictureFlush();
  State.Flushed = true;
}

// The changed areas to the server, and the parts of the box that show them drawn anew,
// a line wider on each side: the server's sampling may place a boundary between two
// frame lines one screen line off ours.
void DrawChangesOnServer(std::span<const FrameArea> areas) {
  const PictureBox& box = Layout.Box;
  for (const FrameArea& area : areas) {
    X11PictureUpload(State.Shown.data(), State.FrameWidth, area.Left, area.Top,
                     area.Right - area.Left + 1, area.Bottom - area.Top + 1);
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!BoxLines(Layout.RowSource, area.Top, area.Bottom, top, bottom) ||
        !BoxLines(Layout.ColumnSource, area.Left, area.Right, left, right))
      continue;
    top = std::max(top - 1, 0);
    left = std::max(left - 1, 0);
    bottom = std::min(bottom + 1, box.Height - 1);
    right = std::min(right + 1, box.Width - 1);
    X11PictureShow(box, left, top, right - left + 1, bottom - top + 1);
  }
  X11PictureFlush();
  State.Flushed = true;
}

// ---- Drawing ---------------------------------------------------------------------------

// Puts the kept frame on the whole window: black around it, the picture in its box.
void Redraw() {
  if (!State.Visible || !State.Window || State.Shown.empty()) return;
  int width = 0, height = 0;
  if (ServerScales(width, height)) {
    RedrawOnServer(width, height);
    return;
  }
  bool fresh = false;
  SDL_Surface* surface = CurrentSurface(fresh);
  if (!surface || SDL_LockSurface(surface) != 0) return;
  FillMargins(surface);
  if (Layout.Box.Width > 0 && Layout.Box.Height > 0)
    DrawBoxPart(surface, 0, Layout.Box.Height - 1, 0, Layout.Box.Width - 1);
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(State.Window);
}

// Puts the changed areas of the kept frame on the window, and sends the display only
// their rectangles.
void DrawChanges(std::span<const FrameArea> areas) {
  if (!State.Visible || !State.Window) return;
  int width = 0, height = 0;
  if (ServerScales(width, height)) {
    if (UpdateLayout(nullptr, width, height)) {
      RedrawOnServer(width, height);
    } else {
      DrawChangesOnServer(areas);
    }
    return;
  }
  bool fresh = false;
  SDL_Surface* surface = CurrentSurface(fresh);
  if (fresh) {
    Redraw();
    return;
  }
  if (!surface || SDL_LockSurface(surface) != 0) return;
  std::vector<SDL_Rect> rects;
  for (const FrameArea& area : areas) {
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!BoxLines(Layout.RowSource, area.Top, area.Bottom, top, bottom) ||
        !BoxLines(Layout.ColumnSource, area.Left, area.Right, left, right))
      continue;
    DrawBoxPart(surface, top, bottom, left, right);
    rects.push_back({Layout.Box.X + left, Layout.Box.Y + top, right - left + 1, bottom - top + 1});
  }
  SDL_UnlockSurface(surface);
  if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(State.Window, rects.data(), static_cast<int>(rects.size()));
}

// Converts a rectangle of the frame into the window's colours.
void ConvertArea(const FrameView& frame, const FrameArea& area) {
  const ColourTable& colours = frame.TwoColour ? TwoColours : SixteenColours;
  for (int row = area.Top; row <= area.Bottom; ++row) {
    const size_t start = static_cast<size_t>(row) * frame.Width;
    const uint8_t* source = frame.Pixels + start;
    uint32_t* shown = State.Shown.data() + start;
    for (int x = area.Left; x <= area.Right; ++x) shown[x] = colours[source[x]];
  }
}

// The window's picture all black (value 0, black in both kinds of frame).
void KeepBlackFrame(int width, int height) {
  State.Shown.assign(static_cast<size_t>(width) * height, 0);
}

// A frame of another size or kind than the last: its picture made anew, black, in its
// own shape.
bool TakeShape(const FrameView& frame) {
  const bool sameSize = frame.Width == State.FrameWidth && frame.Height == State.FrameHeight;
  if (sameSize && frame.TwoColour == State.TwoColour && !State.Shown.empty()) return false;
  State.FrameWidth = frame.Width;
  State.FrameHeight = frame.Height;
  KeepBlackFrame(frame.Width, frame.Height);
  State.TwoColour = frame.TwoColour;
  State.Shape = PictureShape(frame.Width, frame.Height, frame.AspectWidth, frame.AspectHeight);
  return true;
}

// ---- The window -----------------------------------------------------------------------

bool CreateWindow(PictureSize shape) {
  const PictureSize size = WindowSizeFor(shape);
  constexpr Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  State.Window = SDL_CreateWindow(WindowTitle.data(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, size.Width, size.Height, flags);
  if (!State.Window) return false;
  SDL_SetWindowMinimumSize(State.Window, std::max(1, shape.Width / 4),
                           std::max(1, shape.Height / 4));
  State.EventFd = DisplayFd(State.Window);
  return true;
}

// The window for the first mode, the highest of the VGA adapter that detection reports,
// made hidden at once: a display whose window has no surface to draw into (no renderer,
// no pixel format SDL can convert to) is no display for the program. Where the server
// scales the picture the surface is never made (it would be as large as the window).
bool OpenFirstWindow() {
  constexpr int Width = 640, Height = 480;
  const PictureSize shape = PictureShape(Width, Height, 4, 3);
  if (!CreateWindow(shape)) return false;
  State.FrameWidth = Width;
  State.FrameHeight = Height;
  State.Shape = shape;
  KeepBlackFrame(Width, Height);
  return ServerCanScale() || UsableSurface(SDL_GetWindowSurface(State.Window));
}

// A window that another client destroyed is made anew, hidden, for the same mode.
bool EnsureWindow() {
  if (!State.Window && State.SdlUp && State.FrameWidth > 0) CreateWindow(State.Shape);
  return State.Window != nullptr;
}

// Converts what changed into the window's colours and draws it; a new frame whole.
void Present(const FrameView& frame, const FrameChanges& changes) {
  State.Flushed = false;
  if (!EnsureWindow() || !frame.Pixels || frame.Width <= 0 || frame.Height <= 0) return;
  if (TakeShape(frame) || changes.Whole) {
    ConvertArea(frame, {0, frame.Height - 1, 0, frame.Width - 1});
    Redraw();
    return;
  }
  for (const FrameArea& area : changes.Changed) ConvertArea(frame, area);
  if (!changes.Changed.empty()) DrawChanges(changes.Changed);
}

// The window for a mode: created hidden on the first call; on a new mode resized to it.
// A window keeps the size its user gave it while the mode stays. The frame is kept
// black until the first present.
void SetMode(int width, int height, int aspectWidth, int aspectHeight) {
  State.Flushed = false;
  if (!State.SdlUp || width <= 0 || height <= 0) return;
  const PictureSize shape = PictureShape(width, height, aspectWidth, aspectHeight);
  if (!State.Window) {
    if (!CreateWindow(shape)) return;
  } else if (width != State.FrameWidth || height != State.FrameHeight || !(shape == State.Shape)) {
    const PictureSize size = WindowSizeFor(shape);
    SDL_SetWindowSize(State.Window, size.Width, size.Height);
  }
  State.FrameWidth = width;
  State.FrameHeight = height;
  State.Shape = shape;
  State.TwoColour = false;
  KeepBlackFrame(width, height);
}

void Show() {
  State.Flushed = false;
  if (!EnsureWindow()) return;
  if (SDL_GetWindowFlags(State.Window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(State.Window);
  SDL_ShowWindow(State.Window);
  SDL_RaiseWindow(State.Window);
  State.Visible = true;
  Redraw();
}

// Drops whatever the window reported and nobody read (keys first of all), so that a key
// or a close meant for one plot never reaches the next.
void DropPendingEvents() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void Hide() {
  State.Flushed = false;
  if (!State.Window) return;
  SDL_HideWindow(State.Window);
  State.Visible = false;
  DropPendingEvents();
}

void Close() {
  GuardWindow(0);
  X11PictureStop();
  if (State.Window) SDL_DestroyWindow(State.Window);
  SettleX11Errors(State.X11);
  if (State.SdlUp) SDL_Quit();
  State = SdlState{};
  Layout = SurfaceLayout{};
}

// ---- Waiting ----------------------------------------------------------------------------

bool IsBareModifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LSHIFT: case SDLK_RSHIFT:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// What a key press means for a wait; false for a bare modifier.
bool KeyOutcome(const SDL_KeyboardEvent& key, WaitOutcome& outcome) {
  if (IsBareModifier(key.keysym.sym)) return false;
  const bool control = (key.keysym.mod & KMOD_CTRL) != 0;
  outcome = control && key.keysym.sym == SDLK_c ? woBreak : woKey;
  return true;
}

// Acts on one event; true (with the outcome) if it ends the wait.
bool HandleEvent(const SDL_Event& event, WaitOutcome& outcome, bool& redraw) {
  switch (event.type) {
    case SDL_KEYDOWN: return KeyOutcome(event.key, outcome);
    case SDL_QUIT: outcome = woClosed; return true;
    case SDL_WINDOWEVENT: break;
    default: return false;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: outcome = woClosed; return true;
    case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: redraw = true; return false;
    default: return false;
  }
}

// Sends the X requests still buffered, unless none was made since the last flush (a
// present that drew on the server ends with one). Xlib reads the connection on every
// flush as well, so a wait flushes at most once, before it first blocks.
void FlushRequests() {
  if (State.X11 && !State.Flushed) XFlush(State.X11);
  State.Flushed = true;
}

// SDL's event pump reads the display connection several times over even when nothing
// came: on X11 it runs only when the connection had input or Xlib holds events it read
// while waiting for a reply. Events SDL made itself are in its queue either way.
void PumpEvents() {
  if (State.X11 && State.EventFd >= 0 && !State.EventFdReadable && QLength(State.X11) == 0)
    return;
  State.EventFdReadable = false;
  State.Flushed = false;
  SDL_PumpEvents();
}

// Pumps and handles the queued events one by one, up to the first that ends the wait.
// Pumps again after handling any, since redrawing talks to the display and may have
// read new events into the client library, where poll would not see them.
bool TakeEvent(WaitOutcome& outcome) {
  bool redraw = false;
  bool ends = false;
  for (bool handled = true; handled && !ends;) {
    PumpEvents();
    handled = false;
    SDL_Event event;
    while (!ends && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      handled = true;
      ends = HandleEvent(event, outcome, redraw);
    }
    if (redraw) Redraw();
    redraw = false;
  }
  return ends;
}

// True when fd has input, a hang-up or an error: the reader finds out which.
bool Readable(int fd) {
  if (fd < 0) return false;
  pollfd watched{fd, POLLIN, 0};
  return poll(&watched, 1, 0) > 0;
}

// Blocks until the display or the input has something, or end passes. False when a
// recorded signal ended it: the caller is to act on the signal at once. A timed block
// may end up to a thousandth of its time late (the kernel's slack); the pauses are paced
// against deadlines, so that never adds up.
bool BlockOnFds(int displayFd, int inputFd, WaitDeadline end) {
  std::array<pollfd, 2> watched{pollfd{displayFd, POLLIN, 0}, pollfd{inputFd, POLLIN, 0}};
  if (WaitFor(watched, {end}) == weSignal) return false;
  if (watched[0].revents & POLLNVAL) State.EventFd = -1;   // lost: fall back to slices
  if (watched[0].revents != 0) State.EventFdReadable = true;
  return true;
}

// Without a display descriptor: SDL's own timed wait, in slices when the terminal must
// be watched too.
void BlockInSlices(int inputFd, WaitDeadline end) {
  const int ms = end ? MillisecondsLeft(*end) : -1;
  int slice = ms;
  if (inputFd >= 0) slice = ms < 0 ? EventSliceMs : std::min(ms, EventSliceMs);
  SDL_WaitEventTimeout(nullptr, slice);
}

bool Block(int inputFd, WaitDeadline end) {
  if (State.Window && State.EventFd >= 0) return BlockOnFds(State.EventFd, inputFd, end);
  if (State.Window) {
    BlockInSlices(inputFd, end);
    return true;
  }
  return BlockOnFds(-1, inputFd, end);
}

// Another client destroyed the window: SDL's handle of it is let go (its requests fail
// harmlessly), the plot ends as if the window had been closed, and the next Show makes
// a new window with the kept picture.
bool WindowDestroyedFromOutside() {
  if (!State.Window || !TakeWindowDestroyed()) return false;
  GuardWindow(0);
  X11PictureStop();
  State.Flushed = false;
  SDL_DestroyWindow(State.Window);
  SettleX11Errors(State.X11);
  State.Window = nullptr;
  State.Visible = false;
  Layout = SurfaceLayout{};
  return true;
}

WaitOutcome Wait(int timeoutMs, int inputFd) {
  if (WindowDestroyedFromOutside()) return woClosed;
  FlushRequests();
  const WaitDeadline end = DeadlineIn(timeoutMs);
  for (;;) {
    WaitOutcome outcome = woTimeout;
    if (State.Window && TakeEvent(outcome)) return outcome;
    if (WindowDestroyedFromOutside()) return woClosed;
    if (Readable(inputFd)) return woInput;
    if (end && TimeLeft(*end) == PaceClock::duration::zero()) return woTimeout;
    if (!Block(inputFd, end)) return woTimeout;
  }
}

}  // namespace

const Presenter SdlPresenter = {Open, SetMode, Show, Hide, Close, Present, Wait};

WaitPath SdlWaitPath() {
  if (!State.Window) return wpNone;
  return State.EventFd >= 0 ? wpDisplayFd : wpEventSlices;
}
