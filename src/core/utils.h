// Common helpers: file names, byte order, the 8-bit transfer checksum, fixed-width number text.
// Directory separators: both '\' and '/' are accepted.
#pragma once

#include <cstdint>
#include <string>

// Position in `path` just after the point of its extension (a point after the last separator
// followed by at most 4 characters), or of its terminating zero byte when it has none.
char* GetFileExtension(char* path);
const char* GetFileExtension(const char* path);
// Replaces or adds the extension `ext` (without point) in place; an empty path stays empty.
// `path` must hold the result. Returns `path`.
char* SetFileExtension(char* path, const char* ext);
// Writes the bare file name (no directory, no extension, no point) into `name` (which must hold
// it); returns the extension position as GetFileExtension gives it.
const char* SplitFileName(const char* path, char* name);

// The text of a byte string for the operator, each byte as the character of the same code
// (ISO 8859-1), in UTF-8: bytes from a file or the controller are never turned into
// replacement characters.
std::string TextOfBytes(const char* bytes);
// Text from the controller or a file for a terminal: printable ASCII as it is, '\' doubled and
// any other byte as \xNN, so that no escape sequence or line break in it reaches the terminal.
std::string EscapedText(const std::string& bytes);
// A name from the controller as a file name to propose: a bare name only, with separators, a
// drive's ':' and control characters as '_', and a name of nothing but points ("..") as '_'s.
std::string PlainFileName(const std::string& name);

std::uint16_t Swap16(std::uint16_t value);
std::uint32_t Swap32(std::uint32_t value);

// 0xFF minus the wrap-around 8-bit sum of data[1] .. data[length - 1]; 0xFF for length 0 or 1.
std::uint8_t GetChecksum(const std::uint8_t* data, std::uint32_t length);

// Cuts `text` to `length` characters or pads it with `fill`; `text` holds length + 1 bytes.
// A negative length leaves the text alone.
void Padr(char* text, int length, char fill);
// Eight '0'/'1' characters, most significant bit first, and a terminator (9 bytes).
void Byte2Bin(std::uint8_t value, char* text);
// Fixed-width decimal text of `width` characters, no terminator: right-aligned, padded with
// `fill`, with `decimals` digits after a point and at least one before it; a minus sign only when
// `sign` is set (otherwise a negative value is taken as unsigned 32-bit). Digits that do not fit
// are lost from the most significant end (1234 in width 2 gives "34"). Decimals beyond the digit
// positions leave the point out, and the text is then shorter than `width`.
void Itoa(std::int32_t value, char* text, std::int8_t width, std::int8_t decimals,
          std::uint8_t sign, char fill);
// Exactly `width` upper-case hexadecimal digits of the value's low 4 x width bits, no terminator.
void Htoa(std::uint32_t value, char* text, std::int8_t width);
// Linear fill between the first and the last element, in place.
void InterpArray(double* values, int count);
