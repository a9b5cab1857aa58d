/*
 * Parses one HTTP request as its bytes arrive, in pieces of any size. Feed appends each piece to
 * pending_, and ReadHead waits there for the blank line, then fills request_ and decides how the
 * body is framed. ReadBody or ReadChunks takes over, in the same call when bytes are already
 * there. Broken syntax, ambiguous framing and exceeded limits all end in Refuse, after which
 * further bytes are ignored. The lookups on ServerRequest read what ReadHead stored.
 */
#include "tools/collector/request_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Orvane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";
// A chunk's size line: sixteen hex digits are already more than any body allowed here.
constexpr std::size_t kMaxChunkLine = 64;

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The unsigned char matters: std::tolower is undefined for the negative values a plain char may
  // hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// RFC 9110's token: what a method and a header's name are made of.
bool IsToken(std::string_view text) {
  static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
           return std::isalnum(c) || kMarks.find(static_cast<char>(c)) != std::string_view::npos;
         });
}

// Digits only: no sign, no spaces, no second value after a comma.
bool ParseLength(std::string_view text, std::size_t& length) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return false;
  }
  // A number too large for size_t gives an error here instead of wrapping round. Leading zeros
  // pass: "007" is 7.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  return error == std::errc() && end == text.data() + text.size();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes form encoding: "a%2Bb+c" becomes "a+b c". A '%' without two hex digits after it is kept
// as it stands, so decoding cannot fail.
std::string DecodeQueryPart(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

// `lowerName` must be lower case already, as ReadHead stores names that way. A repeated header
// gives its first value, and a missing one looks the same as an empty one.
std::string ServerRequest::Header(std::string_view lowerName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerName) return value;
  }
  return {};
}

// The first match wins. In "a=1&b=x%20y", "b" gives "x y". A name without '=' and a name that is
// absent both give an empty string.
std::string ServerRequest::QueryValue(std::string_view name) const {
  std::string_view rest = query;
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const std::size_t equals = pair.find('=');
    // Split first, decode after: an encoded '&' or '=' inside a name or value must not count as a
    // separator.
    if (DecodeQueryPart(pair.substr(0, equals)) != name) continue;
    return equals == std::string_view::npos ? std::string() : DecodeQueryPart(pair.substr(equals + 1));
  }
  return {};
}

RequestReader::State RequestReader::Feed(std::string_view bytes) {
  if (bytes.empty() || state_ == State::Refused) return state_;
  if (state_ == State::Complete) return Refuse(400, "bytes after the request");
  // A NUL ends the text early for any reader written in C: what it saw and what is stored
  // would differ. No header and no JSON text holds one unescaped.
  if (bytes.find('\0') != std::string_view::npos) return Refuse(400, "a NUL byte in the request");
  pending_.append(bytes);
  // The two steps are separate ifs, not alternatives: a head that completes here moves the state
  // to ReadingBody, and the body, even an empty one, is then handled without waiting for another
  // call.
  if (state_ == State::ReadingHead) state_ = ReadHead();
  if (state_ == State::ReadingBody) state_ = chunked_ ? ReadChunks() : ReadBody();
  return state_;
}

RequestReader::State RequestReader::Refuse(int status, std::string reason) {
  refusal_ = {status, std::move(reason)};
  pending_.clear();
  state_ = State::Refused;
  return state_;
}

RequestReader::State RequestReader::ReadHead() {
  const std::size_t end = pending_.find(kHeadEnd);
  if (end == std::string::npos) {
    if (pending_.size() > limits_.maxHeadBytes) return Refuse(431, "request line and headers too long");
    return State::ReadingHead;
  }
  // Checked again, since one large piece can bring an overlong head together with its end.
  if (end + kHeadEnd.size() > limits_.maxHeadBytes) return Refuse(431, "request line and headers too long");
  // A view into pending_, as are the lines cut from it, so pending_ must stay unchanged until
  // everything needed has been copied out.
  const std::string_view head(pending_.data(), end);
  // Lines end in CRLF alone: a bare CR or LF is where two parsers split a request differently.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t next = head.find(kLineEnd, start);
    lines.push_back(head.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    if (next == std::string_view::npos) break;
    start = next + kLineEnd.size();
  }
  for (const std::string_view line : lines) {
    if (line.find_first_of("\r\n") != std::string_view::npos) return Refuse(400, "a bare CR or LF in the head");
  }

  const std::string_view requestLine = lines.front();
  const std::size_t firstSpace = requestLine.find(' ');
  const std::size_t lastSpace = requestLine.rfind(' ');
  // Equal positions mean a single space, so a part is missing.
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace) return Refuse(400, "malformed request line");
  const std::string_view method = requestLine.substr(0, firstSpace);
  // Everything between the outer spaces. "GET /a b HTTP/1.1" gives the target "/a b", which the
  // check for inner spaces below refuses.
  const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  const std::string_view version = requestLine.substr(lastSpace + 1);
  if (!IsToken(method) || target.empty() || target.front() != '/' || target.find(' ') != std::string_view::npos) {
    return Refuse(400, "malformed request line");
  }
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Refuse(505, "only HTTP/1.0 and HTTP/1.1 are served");
  request_.method = std::string(method);
  const std::size_t question = target.find('?');
  request_.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) request_.query = std::string(target.substr(question + 1));

  int lengths = 0;
  int encodings = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t colon = line.find(':');
    // No folded continuation lines and no space before the colon (RFC 9112 5.1, 5.2).
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Refuse(400, "malformed header line");
    std::string name = Lower(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (name == "content-length") {
      if (++lengths > 1) return Refuse(400, "more than one Content-Length");
      if (!ParseLength(value, declaredLength_)) return Refuse(400, "Content-Length is not a number");
    } else if (name == "transfer-encoding") {
      if (++encodings > 1 || Lower(value) != "chunked") return Refuse(400, "a Transfer-Encoding other than chunked");
      chunked_ = true;
    } else if (name == "expect") {
      if (Lower(value) != "100-continue") return Refuse(417, "only Expect: 100-continue is understood");
      expectsContinue_ = true;
    }
    // The name is moved from here, so comparisons with it must come before.
    request_.headers.emplace_back(std::move(name), std::string(value));
  }
  // Tested after the loop because the two may come in either order. With both present, two parsers
  // could disagree on where the body ends.
  if (lengths > 0 && encodings > 0) return Refuse(400, "both Content-Length and Transfer-Encoding");
  // A declared length over the limit is refused before its body is awaited.
  if (declaredLength_ > limits_.maxBodyBytes) {
    return Refuse(413, "body larger than " + std::to_string(limits_.maxBodyBytes) + " bytes");
  }
  pending_.erase(0, end + kHeadEnd.size());
  return State::ReadingBody;
}

RequestReader::State RequestReader::ReadBody() {
  // One request per reader: surplus bytes are refused, not kept as the start of another.
  if (pending_.size() > declaredLength_) return Refuse(400, "bytes after the declared body");
  if (pending_.size() < declaredLength_) return State::ReadingBody;
  request_.body = std::move(pending_);
  // A moved-from string has no specified content, so it is emptied explicitly.
  pending_.clear();
  return State::Complete;
}

// Takes whole chunks off the front of pending_ until the last chunk is read or more bytes are
// needed.
RequestReader::State RequestReader::ReadChunks() {
  for (;;) {
    const std::size_t lineEnd = pending_.find(kLineEnd);
    if (lineEnd == std::string::npos) {
      return pending_.size() > kMaxChunkLine ? Refuse(400, "malformed chunk size") : State::ReadingBody;
    }
    // Extensions after ';' carry nothing the collector uses.
    const std::string_view sizeText = std::string_view(pending_).substr(0, std::min(lineEnd, pending_.find(';')));
    std::size_t size = 0;
    // Fifteen hex digits are 60 bits, so the sum below cannot overflow a 64-bit size.
    if (sizeText.empty() || sizeText.size() > 15) return Refuse(400, "malformed chunk size");
    for (const char c : sizeText) {
      const int digit = HexDigit(c);
      if (digit < 0) return Refuse(400, "malformed chunk size");
      size = size * 16 + static_cast<std::size_t>(digit);
    }
    if (size == 0) {
      // The last chunk, then trailers that are ignored, then an empty line.
      const std::size_t trailersEnd = pending_.find(kHeadEnd, lineEnd);
      if (trailersEnd == std::string::npos) {
        return pending_.size() > limits_.maxHeadBytes ? Refuse(431, "trailers too long") : State::ReadingBody;
      }
      const std::size_t end = trailersEnd + kHeadEnd.size();
      if (end != pending_.size()) return Refuse(400, "bytes after the last chunk");
      pending_.clear();
      return State::Complete;
    }
    // The limit applies to the decoded body so far plus this chunk, and is tested before the
    // chunk's data is awaited.
    if (request_.body.size() + size > limits_.maxBodyBytes) {
      return Refuse(413, "body larger than " + std::to_string(limits_.maxBodyBytes) + " bytes");
    }
    const std::size_t dataStart = lineEnd + kLineEnd.size();
    // Nothing is consumed until the chunk is complete, so the next call parses the size line
    // again. For "5\r\nhello\r\n", dataStart is 3 and 3 + 5 + 2 = 10 bytes are needed.
    if (pending_.size() < dataStart + size + kLineEnd.size()) return State::ReadingBody;
    if (pending_.compare(dataStart + size, kLineEnd.size(), kLineEnd) != 0) return Refuse(400, "a chunk without its CRLF");
    request_.body.append(pending_, dataStart, size);
    pending_.erase(0, dataStart + size + kLineEnd.size());
  }
}

}  // namespace Orvane
