/*
 * Win32-backed plumbing for the test tools. Text moves between UTF-16 and UTF-8, and every path
 * arrives as UTF-8 and is widened with FromUtf8 before a wide file call. Results leave through a
 * temporary file that is then renamed over the target. Json appends to one string as calls arrive,
 * using a stack of per-scope flags and an after-key flag to place commas. Begin and End calls must
 * therefore pair up, and each Key must be followed by exactly one value.
 */
#include "tests/tools/tool_support.h"

#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tools {

// The call with a null buffer only measures, and the second call fills a string of exactly that
// size, so no terminator is stored; L"红" measures 3 bytes. An empty input returns early because a
// zero length makes the call fail.
std::string ToUtf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], size,
                      nullptr, nullptr);
  return out;
}

// Same measure-then-fill order as ToUtf8, so the three UTF-8 bytes of "红" give a wide string of
// length 1.
std::wstring FromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], size);
  return out;
}

// Index 0 holds the program name and is skipped; if splitting fails, argv is null and the list
// comes back empty.
std::vector<std::string> CommandLineArguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; argv != nullptr && i < count; ++i) args.push_back(ToUtf8(argv[i]));
  if (argv != nullptr) (void)LocalFree(argv);
  return args;
}

// Each pass skips blanks and then one argument, stepping over a backslash-quote pair so that it
// does not toggle quoting. For t.exe a "b c" d with skip 2, the result is "b c" d; skipping past
// the last argument yields an empty string.
std::wstring CommandLineTail(int skip) {
  // Walks the same quoting rules as CommandLineToArgvW for whole arguments:
  // whitespace outside quotes separates, a quote toggles quoting.
  const wchar_t* p = GetCommandLineW();
  for (int i = 0; i < skip; ++i) {
    while (*p == L' ' || *p == L'\t') ++p;
    bool quoted = false;
    while (*p != L'\0' && (quoted || (*p != L' ' && *p != L'\t'))) {
      if (*p == L'\\' && p[1] == L'"') {
        p += 2;
        continue;
      }
      if (*p == L'"') quoted = !quoted;
      ++p;
    }
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents) {
  const std::wstring target = FromUtf8(path);
  // The process id keeps two writers of one target off the same temporary file; if writing fails,
  // the target is left as it was.
  const std::wstring temporary = target + L".tmp" + std::to_wstring(GetCurrentProcessId());
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
  (void)CloseHandle(file);
  if (!ok || written != contents.size()) return false;
  return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(FromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Read, write and delete sharing lets it open a file that another process still holds; 4096-byte
// chunks are appended until a read returns no bytes.
bool ReadWholeFile(const std::string& path, std::string& contents) {
  HANDLE file = CreateFileW(FromUtf8(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  contents.clear();
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    contents.append(buffer, got);
  (void)CloseHandle(file);
  return true;
}

// The base is chosen here so that a leading zero stays decimal ("010" is 10), while "0x" alone is
// read as decimal and stops at the x. Only text consumed to its end counts, so "12a" fails.
bool ParseInteger(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
  return end != nullptr && *end == '\0';
}

// Right after a key nothing is written, since the key already wrote its colon. Otherwise a comma
// precedes every value but the first in the innermost scope, and nothing is written at top level.
// In {"a":1,"b":2}, only key b gets a comma.
void Json::Separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_in_scope_.empty()) {
    if (!first_in_scope_.back()) out_ += ',';
    first_in_scope_.back() = false;
  }
}

Json& Json::BeginObject() {
  Separate();
  out_ += '{';
  first_in_scope_.push_back(true);
  return *this;
}

Json& Json::EndObject() {
  out_ += '}';
  first_in_scope_.pop_back();
  return *this;
}

Json& Json::BeginArray() {
  Separate();
  out_ += '[';
  first_in_scope_.push_back(true);
  return *this;
}

Json& Json::EndArray() {
  out_ += ']';
  first_in_scope_.pop_back();
  return *this;
}

// The name is escaped and separated like any string value; after_key_ then keeps the value from
// adding a comma after the colon.
Json& Json::Key(const char* name) {
  String(name);
  out_ += ':';
  after_key_ = true;
  return *this;
}

Json& Json::String(const std::string& utf8) {
  Separate();
  out_ += '"';
  for (const char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        if (u < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
          out_ += escaped;
        } else {
          out_ += c;
        }
    }
  }
  out_ += '"';
  return *this;
}

Json& Json::Number(long long value) {
  Separate();
  out_ += std::to_string(value);
  return *this;
}

Json& Json::Bool(bool value) {
  Separate();
  out_ += value ? "true" : "false";
  return *this;
}

Json& Json::Null() {
  Separate();
  out_ += "null";
  return *this;
}

Json& Json::Raw(const std::string& json) {
  Separate();
  out_ += json;
  return *this;
}

Json& Json::Handle(const void* handle) {
  Separate();
  out_ += std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
  return *this;
}

// Two lowercase digits per byte, high nibble first: {0x0A, 0xFF} gives "0aff".
std::string Hex(const unsigned char* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace tools
