// The UTF-8 checks the readers apply to the text they read: XML text must be UTF-8, and the
// CSV reader holds its files to the same. A reader checks where it can name the place at fault
// (a cell, a line and column), and quotes text in messages through ShowText, so that no message
// ever carries bytes that are not UTF-8.
#ifndef CORVATEL_IO_UTF8_H_
#define CORVATEL_IO_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace corvatel {

// The offset of the first byte of `text` that does not begin a well-formed UTF-8 sequence
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a
// byte C0, C1 or F5 to FF, a sequence cut short), or npos when the whole text is UTF-8.
size_t FindInvalidUtf8(std::string_view text);

// `text` as a message quotes it: UTF-8 characters as they are, control characters and every
// byte that is not UTF-8 as \xNN (so "\xC3(" for the bytes C3 28). Text over 120 bytes is cut
// to about 100 around the byte `at`, with "..." where something was left out.
std::string ShowText(std::string_view text, size_t at = 0);

// Decodes in place the escapes a spreadsheet file writes for characters XML cannot hold (ECMA-376
// Part 1, 22.9.2.19 ST_Xstring): "_x0001_" is the character U+0001, "_x005F_" an underscore, so
// that "_x005F_x0001_" is the text "_x0001_"; a pair of UTF-16 surrogates is one character. Any
// other "_x" stays as it is. Line ends are first read as XML reads them: a carriage return and
// line feed, or a carriage return alone, is a line feed.
void DecodeXmlEscapes(std::string& text);

}  // namespace corvatel

#endif  // CORVATEL_IO_UTF8_H_
