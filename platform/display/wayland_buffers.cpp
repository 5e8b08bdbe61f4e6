// SPDX-License-Identifier: MIT
// The Wayland window's picture: the kept frame laid out on the window's buffers (its
// box, and the frame line each buffer line shows), drawn by nearest neighbour with black
// around it. At most two wl_shm buffers of the window's size in pixels, made when first
// needed: one is drawn only once the compositor has released it, and is first given
// what it missed while the other was shown. Each commit damages only what changed
// since the one before (a sweep step: its column and its strip mark).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/display/wayland_window.h"

namespace {

// Where the kept frame stands on buffers of one size.
struct BufferLayout {
  int Width = 0;
  int Height = 0;
  int FrameWidth = 0;
  int FrameHeight = 0;
  PictureSize Shape;
  PictureBox Box;
  std::vector<int> RowSource;       // for each row of the box, the frame row it shows
  std::vector<int> ColumnSource;    // for each column of the box, the frame column
};

BufferLayout Layout;

// What changed since the last commit: to be damaged on the next.
std::vector<BufferArea> Pending;
bool PendingWhole = false;

constexpr size_t MaxMissed = 8;     // more parts than that are kept as their bounding box

std::vector<int> LineSources(int lines, int count) {
  std::vector<int> sources(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) sources[i] = static_cast<int>((2LL * i + 1) * lines / (2LL * count));
  return sources;
}

PictureSize PixelSize() {
  return {Wl.Content.Width * Wl.BufferScale, Wl.Content.Height * Wl.BufferScale};
}

void UpdateLayout() {
  const PictureSize size = PixelSize();
  BufferLayout& l = Layout;
  if (l.Width == size.Width && l.Height == size.Height && l.FrameWidth == Wl.FrameWidth &&
      l.FrameHeight == Wl.FrameHeight && l.Shape == Wl.Shape)
    return;
  l = {size.Width, size.Height, Wl.FrameWidth, Wl.FrameHeight, Wl.Shape,
       FitPicture(Wl.Shape, size), {}, {}};
  l.RowSource = LineSources(Wl.FrameHeight, l.Box.Height);
  l.ColumnSource = LineSources(Wl.FrameWidth, l.Box.Width);
}

// ---- Buffers ------------------------------------------------------------------------

void Released(void* data, wl_buffer*) {
  static_cast<WaylandBuffer*>(data)->Busy = false;
}

const wl_buffer_listener BufferListener = {Released};

void FreeBuffer(WaylandBuffer& buffer) {
  if (buffer.Buffer) wl_buffer_destroy(buffer.Buffer);
  if (buffer.Pixels) munmap(buffer.Pixels, buffer.Bytes);
  buffer = WaylandBuffer{};
}

// A buffer of width x height pixels in XRGB8888, in shared memory of its own.
bool MakeBuffer(WaylandBuffer& buffer, int width, int height) {
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  const int fd = memfd_create("talvir-window", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* pixels = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(Wl.Shm, fd, static_cast<int32_t>(bytes));
  buffer.Buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  buffer.Pixels = static_cast<uint32_t*>(pixels);
  buffer.Bytes = bytes;
  buffer.Width = width;
  buffer.Height = height;
  buffer.Whole = true;
  wl_buffer_add_listener(buffer.Buffer, &BufferListener, &buffer);
  return true;
}

// A buffer the compositor does not hold, of the window's size in pixels (one of
// another size is made anew); nullptr while both are held.
WaylandBuffer* FreeBufferOfSize(PictureSize size) {
  for (WaylandBuffer& buffer : Wl.Buffers)
    if (buffer.Buffer && !buffer.Busy && buffer.Width == size.Width && buffer.Height == size.Height)
      return &buffer;
  for (WaylandBuffer& buffer : Wl.Buffers) {
    if (buffer.Busy) continue;
    FreeBuffer(buffer);
    if (MakeBuffer(buffer, size.Width, size.Height)) return &buffer;
    FreeBuffer(buffer);
    return nullptr;
  }
  return nullptr;
}

// ---- Drawing ------------------------------------------------------------------------

// One row of a buffer, columns left..right: the frame row's pixels in the box, black
// around it.
void DrawRow(WaylandBuffer& buffer, int y, int left, int right) {
  const BufferLayout& l = Layout;
  uint32_t* target = buffer.Pixels + static_cast<size_t>(y) * buffer.Width;
  const int boxRow = y - l.Box.Y;
  const bool inRows = boxRow >= 0 && boxRow < l.Box.Height;
  const uint32_t* source =
      inRows ? Wl.Shown.data() + static_cast<size_t>(l.RowSource[boxRow]) * Wl.FrameWidth : nullptr;
  for (int x = left; x <= right; ++x) {
    const int boxColumn = x - l.Box.X;
    const bool inside = source && boxColumn >= 0 && boxColumn < l.Box.Width;
    target[x] = inside ? source[l.ColumnSource[boxColumn]] : WaylandOpaque;
  }
}

// A part of a buffer; a row showing the same frame row as the one above is copied.
void DrawArea(WaylandBuffer& buffer, const BufferArea& area) {
  const BufferLayout& l = Layout;
  const size_t bytes = static_cast<size_t>(area.Right - area.Left + 1) * 4;
  for (int y = area.Top; y <= area.Bottom; ++y) {
    const int boxRow = y - l.Box.Y;
    const bool repeat = y > area.Top && boxRow > 0 && boxRow < l.Box.Height &&
                        l.RowSource[boxRow] == l.RowSource[boxRow - 1];
    uint32_t* target = buffer.Pixels + static_cast<size_t>(y) * buffer.Width + area.Left;
    if (repeat)
      std::memcpy(target, target - buffer.Width, bytes);
    else
      DrawRow(buffer, y, area.Left, area.Right);
  }
}

BufferArea WholeOf(const WaylandBuffer& buffer) { return {0, 0, buffer.Width - 1, buffer.Height - 1}; }

// Brings a buffer up to the kept frame: whole, or the parts it missed.
void BringUp(WaylandBuffer& buffer) {
  if (buffer.Whole) {
    DrawArea(buffer, WholeOf(buffer));
  } else {
    for (const BufferArea& area : buffer.Missed) DrawArea(buffer, area);
  }
  buffer.Whole = false;
  buffer.Missed.clear();
}

BufferArea Bounds(std::span<const BufferArea> areas) {
  BufferArea bounds = areas.front();
  for (const BufferArea& area : areas) {
    bounds = {std::min(bounds.Left, area.Left), std::min(bounds.Top, area.Top),
              std::max(bounds.Right, area.Right), std::max(bounds.Bottom, area.Bottom)};
  }
  return bounds;
}

void AddMissed(WaylandBuffer& buffer, const BufferArea& area) {
  if (buffer.Whole) return;
  buffer.Missed.push_back(area);
  if (buffer.Missed.size() > MaxMissed) buffer.Missed = {Bounds(buffer.Missed)};
}

// Records a change for the next commit and for every buffer that is to show it.
void Changed(const BufferArea* area) {
  for (WaylandBuffer& buffer : Wl.Buffers) {
    if (!area) buffer.Whole = true;
    else AddMissed(buffer, *area);
  }
  if (!area) PendingWhole = true;
  else Pending.push_back(*area);
}

// The part of the buffers that shows a part of the frame: false when none does.
bool BufferAreaOf(const FrameArea& area, BufferArea& part) {
  const BufferLayout& l = Layout;
  const auto span = [](const std::vector<int>& sources, int first, int last, int& from, int& to) {
    from = static_cast<int>(std::lower_bound(sources.begin(), sources.end(), first) - sources.begin());
    to = static_cast<int>(std::upper_bound(sources.begin(), sources.end(), last) - sources.begin()) - 1;
    return from <= to;
  };
  int top = 0, bottom = 0, left = 0, right = 0;
  if (!span(l.RowSource, area.Top, area.Bottom, top, bottom) ||
      !span(l.ColumnSource, area.Left, area.Right, left, right))
    return false;
  part = {l.Box.X + left, l.Box.Y + top, l.Box.X + right, l.Box.Y + bottom};
  return true;
}

bool Drawable() {
  return Wl.Surface && Wl.Configured && Wl.Content.Width > 0 && Wl.Content.Height > 0 &&
         !Wl.Shown.empty();
}

// Draws a free buffer up to the kept frame and commits it with the damage of what
// changed since the last commit; once one is released when both are held.
void CommitChanges() {
  if (!Drawable() || (!PendingWhole && Pending.empty())) return;
  const PictureSize size = PixelSize();
  WaylandBuffer* buffer = FreeBufferOfSize(size);
  Wl.Behind = buffer == nullptr;
  if (!buffer) return;
  BringUp(*buffer);
  wl_surface_attach(Wl.Surface, buffer->Buffer, 0, 0);
  if (Wl.SurfaceScale != Wl.BufferScale) wl_surface_set_buffer_scale(Wl.Surface, Wl.BufferScale);
  Wl.SurfaceScale = Wl.BufferScale;
  if (PendingWhole) {
    wl_surface_damage_buffer(Wl.Surface, 0, 0, size.Width, size.Height);
  } else {
    for (const BufferArea& area : Pending)
      wl_surface_damage_buffer(Wl.Surface, area.Left, area.Top, area.Right - area.Left + 1,
                               area.Bottom - area.Top + 1);
  }
  wl_surface_commit(Wl.Surface);
  buffer->Busy = true;
  Pending.clear();
  PendingWhole = false;
}

}  // namespace

// The whole window drawn anew from the kept frame (a new frame, a resize, a new scale).
void WaylandRedraw() {
  if (!Drawable()) return;
  UpdateLayout();
  Changed(nullptr);
  CommitChanges();
}

// The parts of the window that show the changed areas drawn anew.
void WaylandDrawChanges(std::span<const FrameArea> areas) {
  if (!Drawable()) return;
  const PictureSize size = PixelSize();
  if (Layout.Width != size.Width || Layout.Height != size.Height || Layout.FrameWidth != Wl.FrameWidth ||
      Layout.FrameHeight != Wl.FrameHeight || !(Layout.Shape == Wl.Shape)) {
    WaylandRedraw();
    return;
  }
  for (const FrameArea& area : areas) {
    BufferArea part;
    if (BufferAreaOf(area, part)) Changed(&part);
  }
  CommitChanges();
}

// A change that waited for a released buffer is committed now.
void WaylandCatchUp() {
  if (Wl.Behind) CommitChanges();
}

// The buffers let go with the window's surface.
void WaylandDropBuffers() {
  for (WaylandBuffer& buffer : Wl.Buffers) FreeBuffer(buffer);
  Layout = BufferLayout{};
  Pending.clear();
  PendingWhole = false;
  Wl.Behind = false;
}
