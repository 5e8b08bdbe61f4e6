// SPDX-License-Identifier: MIT
// The kitty graphics protocol encoder: the picture in exact colours, packed by a
// KittyPacking (the program's own deflates the frame's runs), in base64 chunks of at most
// 4096 bytes; updates edit a rectangle of the image's root frame in place.
#include "platform/display/kitty.h"

#include <algorithm>
#include <limits>

#include "platform/display/kitty_packing.h"

namespace {

constexpr size_t ChunkChars = 4096;            // the most base64 one command may carry
constexpr size_t ChunkBytes = ChunkChars / 4 * 3;
constexpr long long MaxPictureSide = 1 << 15;

constexpr char Base64Digits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(std::string& out, const uint8_t* data, size_t size) {
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const uint32_t v = uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8 | data[i + 2];
    const char quad[4] = {Base64Digits[v >> 18], Base64Digits[v >> 12 & 63],
                          Base64Digits[v >> 6 & 63], Base64Digits[v & 63]};
    out.append(quad, 4);
  }
  if (i == size) return;
  const uint32_t v = uint32_t{data[i]} << 16 | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0);
  out += Base64Digits[v >> 18];
  out += Base64Digits[v >> 12 & 63];
  out += i + 1 < size ? Base64Digits[v >> 6 & 63] : '=';
  out += '=';
}

// The payload in chunks: the first command carries `keys`, every later one `more` and
// m=1 while more follows. Each command ends with m=0 or m=1.
void AppendChunks(std::string& out, const std::string& keys, const char* more,
                  const std::vector<uint8_t>& payload) {
  size_t done = 0;
  bool first = true;
  do {
    const size_t size = std::min(ChunkBytes, payload.size() - done);
    out += "\x1b_G";
    out += first ? keys : more;
    out += done + size < payload.size() ? "m=1;" : "m=0;";
    AppendBase64(out, payload.data() + done, size);
    out += "\x1b\\";
    done += size;
    first = false;
  } while (done < payload.size());
}

void AppendNumberKey(std::string& keys, const char* key, long long value) {
  keys += key;
  keys += '=';
  keys += std::to_string(value);
  keys += ',';
}

// The keys of the pixel data: format, compression, width and height.
std::string PixelKeys(const KittyPacking& packing, int width, int height) {
  std::string keys = packing.FormatKeys;
  AppendNumberKey(keys, "s", width);
  AppendNumberKey(keys, "v", height);
  return keys;
}

// One edit of the root frame: the part's pixels replace what the image has there.
void AppendEdit(std::string& out, int scale, uint32_t id,
                const PicturePart& part, const KittyPacking& packing,
                const std::vector<uint8_t>& data) {
  std::string keys = "a=f,r=1,X=1,";
  AppendNumberKey(keys, "x", static_cast<long long>(part.Left) * scale);
  AppendNumberKey(keys, "y", part.Top);
  keys += PixelKeys(packing, (part.Right - part.Left) * scale, part.Bottom - part.Top);
  AppendNumberKey(keys, "i", id);
  keys += "q=2,";
  AppendChunks(out, keys, "a=f,q=2,", data);
}

// kitty (0.26) drops a frame edit that comes in several chunks, so a part whose data
// does not fit one is edited as two halves, of its rows or, for one row, its columns.
void AppendEdits(std::string& out, const FrameView& frame, int scale, uint32_t id,
                 const PicturePart& part, const KittyPacking& packing) {
  const std::vector<uint8_t> data = packing.Pack(frame, scale, part);
  const bool rows = part.Bottom - part.Top > 1;
  if (data.size() <= ChunkBytes || (!rows && part.Right - part.Left == 1)) {
    AppendEdit(out, scale, id, part, packing, data);
    return;
  }
  PicturePart first = part;
  PicturePart second = part;
  if (rows) {
    first.Bottom = second.Top = part.Top + (part.Bottom - part.Top) / 2;
  } else {
    first.Right = second.Left = part.Left + (part.Right - part.Left) / 2;
  }
  AppendEdits(out, frame, scale, id, first, packing);
  AppendEdits(out, frame, scale, id, second, packing);
}

bool Drawable(const FrameView& frame, int scale) {
  return scale >= 1 && frame.Width > 0 && frame.Height > 0 && frame.Pixels &&
         static_cast<long long>(frame.Width) * scale <= MaxPictureSide &&
         static_cast<long long>(frame.Height) * scale <= MaxPictureSide;
}

// The program's packing: DeflatePicture with three bytes a pixel.
std::vector<uint8_t> PackRuns(const FrameView& frame, int scale, const PicturePart& part) {
  return DeflatePicture(frame, scale, part, 3);
}

}  // namespace

const KittyPacking KittyRuns = {"f=24,o=z,", PackRuns};

void AppendKittyFrameWith(std::string& out, const FrameView& frame, int scale, uint32_t id,
                          const KittyPacking& packing) {
  if (!Drawable(frame, scale)) return;
  const int width = frame.Width * scale;
  const int height = frame.Height * scale;
  std::string keys = "a=T," + PixelKeys(packing, width, height);
  AppendNumberKey(keys, "i", id);
  keys += "C=1,q=2,";
  AppendChunks(out, keys, "q=2,", packing.Pack(frame, scale, {0, height, 0, frame.Width}));
}

void AppendKittyPartWith(std::string& out, const FrameView& frame, int scale, uint32_t id,
                         int top, int bottom, int left, int right, const KittyPacking& packing) {
  if (!Drawable(frame, scale)) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, frame.Height * scale);
  left = std::max(left, 0);
  right = std::min(right, frame.Width * scale);
  if (top >= bottom || left >= right) return;   // before widening: no column is no edit
  left /= scale;
  right = (right + scale - 1) / scale;
  AppendEdits(out, frame, scale, id, {top, bottom, left, right}, packing);
}

void AppendKittyFrame(std::string& out, const FrameView& frame, int scale, uint32_t id) {
  AppendKittyFrameWith(out, frame, scale, id, KittyRuns);
}

void AppendKittyRows(std::string& out, const FrameView& frame, int scale, uint32_t id, int top,
                     int bottom) {
  AppendKittyPartWith(out, frame, scale, id, top, bottom, 0, std::numeric_limits<int>::max(),
                      KittyRuns);
}

void AppendKittyPart(std::string& out, const FrameView& frame, int scale, uint32_t id, int top,
                     int bottom, int left, int right) {
  AppendKittyPartWith(out, frame, scale, id, top, bottom, left, right, KittyRuns);
}

void AppendKittyDelete(std::string& out, uint32_t id) {
  out += "\x1b_Ga=d,d=I,i=";
  out += std::to_string(id);
  out += ",q=2\x1b\\";
}
