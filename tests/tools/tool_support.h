// Shared plumbing of the test helpers: UTF-8 command-line arguments, JSON
// output and files that appear atomically, so that the harness polling for a
// result file never reads half of one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tools {

std::string ToUtf8(const std::wstring& wide);
std::wstring FromUtf8(const std::string& utf8);

// The program's arguments without the program name, decoded from the wide
// command line (the harness passes UTF-8 paths and texts through Wine).
std::vector<std::string> CommandLineArguments();

// The raw wide command line after the first `skip` arguments, exactly as
// written, so that a child can receive its arguments untouched.
std::wstring CommandLineTail(int skip);

// Writes `contents` to `path` through a temporary file and a rename.
bool WriteFileAtomically(const std::string& path, const std::string& contents);
bool FileExists(const std::string& path);
// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& contents);

// Parses a decimal or 0x-prefixed integer; false on anything else.
bool ParseInteger(const std::string& text, long long& value);

// A small JSON writer: values appended in order, commas handled.
class Json {
 public:
  Json& BeginObject();
  Json& EndObject();
  Json& BeginArray();
  Json& EndArray();
  Json& Key(const char* name);
  Json& String(const std::string& utf8);
  Json& Number(long long value);
  Json& Bool(bool value);
  Json& Null();
  // Appends a value that is already JSON, such as another writer's output.
  Json& Raw(const std::string& json);
  // A handle as an unsigned integer, the way the harness passes it back.
  Json& Handle(const void* handle);
  const std::string& Str() const { return out_; }

 private:
  void Separate();
  std::string out_;
  std::vector<bool> first_in_scope_;
  bool after_key_ = false;
};

std::string Hex(const unsigned char* bytes, size_t count);

}  // namespace tools
