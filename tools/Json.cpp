#include "Json.h"

#include "base/Printable.h"
#include "base/Utf8.h"

std::string JsonString(const std::string& text, TTextEncoding encoding) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\b')
      out += "\\b";
    else if (c == '\f')
      out += "\\f";
    else if (c < 0x20)
      AppendUnicodeEscape(out, c);
    else if (c < 0x80)
      out += static_cast<char>(c);
    else if (const std::size_t length = encoding == teUtf8 ? Utf8SequenceLength(text, i) : 0) {
      out.append(text, i, length);
      // The step is the length minus one because the loop's ++i moves past the sequence's last
      // byte.
      i += length - 1;
    } else {
      AppendUnicodeEscape(out, c);
    }
  }
  return out + "\"";
}
