#include "engine/rules/text_pieces.h"

#include <algorithm>

#include "engine/rules/utf8_text.h"

namespace corvatel::engine {

namespace {

// Windows-1252's characters for 0x80..0x9F; 0 where the code page defines none.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::u32string Decode(std::string_view text, bool lower) {
  std::u32string out;
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = DecodeUtf8(text, &pos);
    out.push_back(lower ? ToLower(c) : c);
  }
  return out;
}

std::string Encode(const std::u32string& text, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < text.size(); ++i) AppendUtf8(&out, text[i]);
  return out;
}

struct Occurrence {
  size_t start, end;
};

// The delimiters decoded, case mapped when `lower`.
std::vector<std::u32string> DecodeAll(const std::vector<std::string>& texts, bool lower) {
  std::vector<std::u32string> out;
  for (const std::string& t : texts) out.push_back(Decode(t, lower));
  return out;
}

// The length of the delimiter that starts (or, `at_end`, ends) at `pos`: 0 for none, -1 when
// two of different lengths do.
long MatchAt(const std::u32string& text, size_t pos, const std::vector<std::u32string>& delims,
             bool at_end) {
  long found = 0;
  for (const std::u32string& d : delims) {
    if (d.empty()) continue;
    bool fits = at_end ? d.size() <= pos && text.compare(pos - d.size(), d.size(), d) == 0
                       : pos + d.size() <= text.size() && text.compare(pos, d.size(), d) == 0;
    if (!fits) continue;
    if (found != 0 && found != static_cast<long>(d.size())) return -1;
    found = static_cast<long>(d.size());
  }
  return found;
}

}  // namespace

std::optional<char32_t> CharOfCode(int code) {
  if (code < 1 || code > 255) return std::nullopt;
  if (code >= 0x80 && code <= 0x9F && kHigh[code - 0x80] != 0) return kHigh[code - 0x80];
  return static_cast<char32_t>(code);
}

std::optional<int> CodeOfChar(char32_t character) {
  if (character == 0) return std::nullopt;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == character) return 0x80 + i;
  if (character <= 0xFF) {
    if (character >= 0x80 && character <= 0x9F && kHigh[character - 0x80] != 0)
      return std::nullopt;  // that code is another character's
    return static_cast<int>(character);
  }
  return std::nullopt;
}

std::string Clean(std::string_view text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) out.push_back(c);
  return out;
}

Piece TextAround(std::string_view text, const std::vector<std::string>& delimiters, long instance,
                 bool ignore_case, bool match_end, bool before) {
  const std::u32string original = Decode(text, false);
  const std::u32string searched = ignore_case ? Decode(text, true) : original;
  const std::vector<std::u32string> delims = DecodeAll(delimiters, ignore_case);
  const long length = static_cast<long>(Utf16Length(text));
  if (instance == 0 || instance > length || -instance > length) return {"", PieceFailure::kValue};
  const bool has_empty =
      std::any_of(delims.begin(), delims.end(), [](const auto& d) { return d.empty(); });
  if (has_empty) {
    // An empty delimiter matches at once, at the start (or, counting from the end, the end).
    if (instance != 1 && instance != -1) return {"", PieceFailure::kAmbiguous};
    bool whole = (instance == 1) != before;
    return {whole ? std::string(text) : "", PieceFailure::kNone};
  }
  std::optional<Occurrence> chosen;
  long count = 0, wanted = instance > 0 ? instance : -instance;
  if (instance > 0) {
    for (size_t pos = 0; pos < searched.size() && !chosen;) {
      long m = MatchAt(searched, pos, delims, false);
      if (m < 0) return {"", PieceFailure::kAmbiguous};
      if (m == 0) {
        ++pos;
        continue;
      }
      if (++count == wanted) chosen = Occurrence{pos, pos + m};
      pos += m;
    }
    if (!chosen && match_end && count + 1 == wanted)
      chosen = Occurrence{searched.size(), searched.size()};
  } else {
    for (size_t pos = searched.size(); pos > 0 && !chosen;) {
      long m = MatchAt(searched, pos, delims, true);
      if (m < 0) return {"", PieceFailure::kAmbiguous};
      if (m == 0) {
        --pos;
        continue;
      }
      if (++count == wanted) chosen = Occurrence{pos - m, pos};
      pos -= m;
    }
    if (!chosen && match_end && count + 1 == wanted) chosen = Occurrence{0, 0};
  }
  if (!chosen) return {"", PieceFailure::kNotFound};
  if (before) return {Encode(original, 0, chosen->start), PieceFailure::kNone};
  return {Encode(original, chosen->end, original.size()), PieceFailure::kNone};
}

SplitText TextSplit(std::string_view text, const std::vector<std::string>& column_delimiters,
                    const std::vector<std::string>& row_delimiters, bool ignore_empty,
                    bool ignore_case) {
  const std::u32string original = Decode(text, false);
  const std::u32string searched = ignore_case ? Decode(text, true) : original;
  const std::vector<std::u32string> columns = DecodeAll(column_delimiters, ignore_case);
  const std::vector<std::u32string> rows = DecodeAll(row_delimiters, ignore_case);
  SplitText out;
  std::vector<std::string> row;
  size_t piece = 0;
  auto end_piece = [&](size_t pos) {
    std::string t = Encode(original, piece, pos);
    if (!(ignore_empty && t.empty())) row.push_back(std::move(t));
  };
  auto end_row = [&] {
    if (!(ignore_empty && row.empty())) out.rows.push_back(std::move(row));
    row.clear();
  };
  for (size_t pos = 0; pos < searched.size();) {
    long c = MatchAt(searched, pos, columns, false), r = MatchAt(searched, pos, rows, false);
    if (c < 0 || r < 0 || (c > 0 && r > 0)) return {{}, true};
    if (c == 0 && r == 0) {
      ++pos;
      continue;
    }
    end_piece(pos);
    if (r > 0) end_row();
    pos += c + r;
    piece = pos;
  }
  end_piece(searched.size());
  end_row();
  return out;
}

}  // namespace corvatel::engine
