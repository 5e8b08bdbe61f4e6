// SPDX-License-Identifier: MIT
// The test kitty decoder: commands split into keys and payload, chunks joined, base64
// and deflate undone, the pixels placed into the image they name.
#include "tests/display/kitty_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

using Keys = std::map<std::string, std::string>;

// One escape code cut apart but not yet interpreted. The payload stays base64 text, because
// ApplyKitty joins the chunks of a transmission before Finish decodes them and acts on the first
// chunk's keys.
struct Command {
  Keys Control;
  std::string Payload;
};

// The result is false every time, so a caller can set the reason and return in one statement.
bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// "a=T,f=24" gives a = T and f = 24. A repeated key is refused, and empty text gives no keys.
bool SplitKeys(const std::string& text, Keys& keys) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const size_t equals = text.find('=', at);
    // The search for "=" may run into a later item, as in "a,f=24", so one found beyond this
    // item's end counts as missing.
    if (equals == std::string::npos || equals >= end) return false;
    if (!keys.emplace(text.substr(at, equals - at), text.substr(equals + 1, end - equals - 1))
             .second)
      return false;
    at = end + 1;
  }
  return true;
}

// The next command at `at`: ESC _ G keys ; payload ESC backslash.
bool NextCommand(const std::string& text, size_t& at, Command& command, std::string& error) {
  if (text.compare(at, 3, "\x1b_G") != 0) return Fail(error, "not a graphics command");
  const size_t end = text.find("\x1b\\", at);
  if (end == std::string::npos) return Fail(error, "no string terminator");
  const std::string body = text.substr(at + 3, end - at - 3);
  // Moves past the two-byte terminator, so the caller's next round starts at the following
  // command.
  at = end + 2;
  const size_t semicolon = body.find(';');
  command = Command{};
  // Without a semicolon, as in a delete command, substr takes the whole body as keys and the
  // payload stays empty.
  if (!SplitKeys(body.substr(0, semicolon), command.Control)) return Fail(error, "bad keys");
  if (semicolon != std::string::npos) command.Payload = body.substr(semicolon + 1);
  return true;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Whole quads only; empty text is valid and gives no bytes.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
  if (text.size() % 4 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is recognised in the last quad only. An "=" anywhere else has no base64 value and is
    // refused, as is "AB=C", where only one place counts as padding and the "=" is not in it.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const int digit = k >= 4 - pad ? 0 : Base64Value(text[i + k]);
      if (digit < 0) return false;
      // "AACq" has the digits 0, 0, 2, 42, which make 2 * 64 + 42 = 170, so the bytes are 00 00
      // AA.
      v = v << 6 | static_cast<uint32_t>(digit);
    }
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

long Number(const Keys& keys, const std::string& key, long fallback = -1) {
  const auto found = keys.find(key);
  return found == keys.end() ? fallback : std::stol(found->second);
}

bool Has(const Keys& keys, const std::string& key, const std::string& value) {
  const auto found = keys.find(key);
  return found != keys.end() && found->second == value;
}

// The pixel data of a finished transmission as RGB, `width` x `height`.
bool Pixels(const Keys& keys, const std::vector<uint8_t>& data, int width, int height,
            RgbImage& out, std::string& error) {
  // Without an f key the format is 32, four bytes a pixel; dividing by 8 gives the bytes per
  // pixel.
  const long format = Number(keys, "f", 32);
  if (format != 24 && format != 32) return Fail(error, "an unexpected format");
  const size_t size = static_cast<size_t>(width) * height * (format / 8);
  std::vector<uint8_t> raw = data;
  if (Has(keys, "o", "z")) {
    // The spare byte lets data one byte too long inflate and then fail the size check below;
    // anything longer does not fit and makes uncompress fail.
    raw.assign(size + 1, 0);
    uLongf got = raw.size();
    if (uncompress(raw.data(), &got, data.data(), data.size()) != Z_OK) return Fail(error, "bad zlib");
    raw.resize(got);
  } else if (keys.count("o")) {
    return Fail(error, "an unknown compression");
  }
  if (raw.size() != size) return Fail(error, "the data is not width x height pixels");
  out = RgbImage{width, height, {}};
  out.Pixels.resize(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    for (int c = 0; c < 3; ++c) out.Pixels[i * 3 + c] = raw[i * (format / 8) + c];
    // The output has no alpha channel, so a pixel that is not fully opaque is refused rather than
    // silently flattened.
    if (format == 32 && raw[i * 4 + 3] != 0xFF) return Fail(error, "a pixel not opaque");
  }
  return true;
}

bool Transmit(KittyScreen& screen, const Keys& keys, const std::vector<uint8_t>& data,
              std::string& error) {
  if (!Has(keys, "C", "1") || !Has(keys, "q", "2")) return Fail(error, "a=T without C=1,q=2");
  RgbImage image;
  if (!Pixels(keys, data, static_cast<int>(Number(keys, "s")), static_cast<int>(Number(keys, "v")),
              image, error))
    return false;
  // Stored only once the pixels have decoded, so a refused transmission leaves an earlier image
  // with the same id as it was.
  screen.Images[static_cast<uint32_t>(Number(keys, "i"))] = image;
  return true;
}

bool EditRootFrame(KittyScreen& screen, const Keys& keys, const std::vector<uint8_t>& data,
                   std::string& error) {
  const auto found = screen.Images.find(static_cast<uint32_t>(Number(keys, "i")));
  if (found == screen.Images.end()) return Fail(error, "a=f for no image");
  if (!Has(keys, "r", "1") || !Has(keys, "X", "1") || !Has(keys, "q", "2"))
    return Fail(error, "a=f without r=1,X=1,q=2");
  // A reference into the map, so the copy below changes the kept image in place.
  RgbImage& image = found->second;
  const int x = static_cast<int>(Number(keys, "x", 0));
  const int y = static_cast<int>(Number(keys, "y", 0));
  RgbImage part;
  if (!Pixels(keys, data, static_cast<int>(Number(keys, "s")), static_cast<int>(Number(keys, "v")),
              part, error))
    return false;
  // Checked before copying, as the copy has no bounds of its own. A part may touch the edge: in an
  // image 10 wide, x = 8 takes a part 2 wide but not 3.
  if (x < 0 || y < 0 || x + part.Width > image.Width || y + part.Height > image.Height)
    return Fail(error, "a frame edit outside the image");
  // Copied row by row, because the next row of the image starts image.Width pixels on, not
  // part.Width.
  for (int row = 0; row < part.Height; ++row)
    std::copy_n(&part.Pixels[static_cast<size_t>(row) * part.Width * 3], part.Width * 3,
                &image.Pixels[(static_cast<size_t>(y + row) * image.Width + x) * 3]);
  return true;
}

bool Finish(KittyScreen& screen, const Keys& keys, const std::string& payload,
            std::string& error) {
  std::vector<uint8_t> data;
  if (!DecodeBase64(payload, data)) return Fail(error, "bad base64");
  // A missing action counts as "t", which none of the branches accepts, so it ends in the failure
  // below.
  const std::string action = keys.count("a") ? keys.at("a") : "t";
  if (action == "T") return Transmit(screen, keys, data, error);
  if (action == "f") return EditRootFrame(screen, keys, data, error);
  if (action == "d" && Has(keys, "d", "I")) {
    // Erasing an id that is not there does nothing and still succeeds.
    screen.Images.erase(static_cast<uint32_t>(Number(keys, "i")));
    return true;
  }
  return Fail(error, "an unexpected action " + action);
}

// A later chunk may carry only m, q and the first chunk's action.
bool Continuation(const Keys& first, const Keys& keys) {
  for (const auto& [key, value] : keys) {
    if (key == "m" || key == "q") continue;
    if (key == "a" && Has(first, "a", value)) continue;
    return false;
  }
  return true;
}

}  // namespace

// The screen carries over between calls, and commands applied before a failure stay applied. Empty
// text succeeds.
bool ApplyKitty(KittyScreen& screen, const std::string& text, std::string& error) {
  Keys first;
  std::string payload;
  bool loading = false;
  for (size_t at = 0; at < text.size();) {
    Command command;
    if (!NextCommand(text, at, command, error)) return false;
    ++screen.Commands;
    screen.LargestChunk = std::max(screen.LargestChunk, command.Payload.size());
    if (command.Payload.size() > 4096) return Fail(error, "a chunk over 4096 bytes");
    if (command.Payload.size() % 4 != 0) return Fail(error, "a chunk not whole base64 quads");
    if (loading && !Continuation(first, command.Control)) return Fail(error, "a bad continuation");
    // Later chunks leave these keys alone, since only the first chunk carries the format, size and
    // id that Finish needs.
    if (!loading) first = command.Control;
    // Comes after the keys are stored, so that a frame edit is caught at its first chunk.
    if (Has(first, "a", "f") && Number(command.Control, "m", 0) == 1)
      return Fail(error, "a frame edit in several chunks (kitty 0.26 drops it)");
    payload += command.Payload;
    // A command without m counts as m=0, complete in itself.
    loading = Number(command.Control, "m", 0) == 1;
    if (loading) continue;
    if (!Finish(screen, first, payload, error)) return false;
    // Emptied for the next transmission; the keys need no reset, as the next command overwrites
    // them once loading is false.
    payload.clear();
  }
  return loading ? Fail(error, "the last chunk has m=1") : true;
}
