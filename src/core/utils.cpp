#include "core/utils.h"

#include <cstdio>
#include <cstring>

namespace {

// The longest extension we recognise; a longer tail after the point is part of the name
// ("set.backup" has no extension).
constexpr std::size_t kMaxExtensionChars = 4;

// Field texts are at most 127 characters wide (the width is a signed byte), so this holds every
// digit any width can ask for.
constexpr int kMaxDigits = 128;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Start of the file name: just after the last directory separator, or the path itself.
const char* NameStart(const char* path) {
  const char* start = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (IsSeparator(*p)) start = p + 1;
  }
  return start;
}

}  // namespace

const char* GetFileExtension(const char* path) {
  const char* name = NameStart(path);
  const char* point = std::strrchr(name, '.');
  const char* end = name + std::strlen(name);
  if (point != nullptr && static_cast<std::size_t>(end - point - 1) <= kMaxExtensionChars) {
    return point + 1;
  }
  return end;
}

char* GetFileExtension(char* path) {
  return path + (GetFileExtension(static_cast<const char*>(path)) - path);
}

char* SetFileExtension(char* path, const char* ext) {
  if (path[0] == '\0') return path;
  char* at = GetFileExtension(path);
  if (at[-1] != '.') *at++ = '.';
  std::strcpy(at, ext);
  return path;
}

const char* SplitFileName(const char* path, char* name) {
  name[0] = '\0';
  if (path[0] == '\0') return path;
  const char* ext = GetFileExtension(path);
  const char* start = NameStart(path);
  std::ptrdiff_t n = ext - start;
  if (n <= 0) return ext;
  std::memcpy(name, start, static_cast<std::size_t>(n));
  name[name[n - 1] == '.' ? n - 1 : n] = '\0';
  return ext;
}

std::string TextOfBytes(const char* bytes) {
  std::string text;
  for (const char* p = bytes; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

std::string EscapedText(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      text += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

std::string PlainFileName(const std::string& name) {
  std::string plain = name;
  for (char& c : plain) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (plain.find_first_not_of('.') == std::string::npos) plain.assign(plain.size(), '_');
  return plain;
}

std::uint16_t Swap16(std::uint16_t value) {
  return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::uint32_t Swap32(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
         (value << 24);
}

std::uint8_t GetChecksum(const std::uint8_t* data, std::uint32_t length) {
  std::uint8_t sum = 0;
  for (std::uint32_t i = 1; i < length; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
  return static_cast<std::uint8_t>(0xFF - sum);
}

void Padr(char* text, int length, char fill) {
  // A negative length names no position inside the buffer; writing there would corrupt the
  // caller's memory.
  if (length < 0) return;
  text[length] = '\0';
  for (int i = static_cast<int>(std::strlen(text)); i < length; ++i) text[i] = fill;
}

void Byte2Bin(std::uint8_t value, char* text) {
  for (int bit = 0; bit < 8; ++bit) text[bit] = (value & (0x80 >> bit)) != 0 ? '1' : '0';
  text[8] = '\0';
}

void Itoa(std::int32_t value, char* text, std::int8_t width, std::int8_t decimals,
          std::uint8_t sign, char fill) {
  int positions = decimals > 0 ? width - 1 : width;
  bool minus = sign != 0 && value < 0;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (minus) {
    --positions;
    magnitude = 0u - magnitude;
  }

  // digits[0] is the least significant digit; at least one digit stands before the point.
  char digits[kMaxDigits];
  int count = 0;
  while (count < positions && (magnitude != 0 || count < decimals + 1)) {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }

  for (int pos = positions; pos >= 1; --pos) {
    if (pos > count) {
      *text++ = fill;
      continue;
    }
    if (minus) {
      *text++ = '-';
      minus = false;
    }
    if (pos == decimals) *text++ = '.';
    *text++ = digits[pos - 1];
  }
}

void Htoa(std::uint32_t value, char* text, std::int8_t width) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (int pos = width - 1; pos >= 0; --pos) {
    // Digits above the value's 32 bits are zero; a shift by 32 or more would be undefined.
    unsigned shift = 4u * static_cast<unsigned>(pos);
    *text++ = shift < 32 ? kHexDigits[(value >> shift) & 0xFu] : '0';
  }
}

void InterpArray(double* values, int count) {
  if (count <= 2) return;
  int n = count - 1;
  double first = values[0];
  double span = values[n] - first;
  for (int i = 1; i < n; ++i) values[i] = span * i / n + first;
}
