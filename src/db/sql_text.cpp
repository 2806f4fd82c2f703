/*
 * Wraps text in an opening and a closing delimiter, doubling each closing delimiter found inside
 * it.
 */
#include "db/sql_text.h"

namespace parelia::db {
namespace {

std::string enclosed(const std::string& text, char open, char close) {
  std::string out(1, open);
  for (char c : text) {
    out += c;
    // For example, "a]b" becomes "[a]]b]", which the server reads back as a]b.
    if (c == close) out += c;
  }
  out += close;
  return out;
}

}  // namespace

std::string sql_string(const std::string& text) { return enclosed(text, '\'', '\''); }

std::string sql_name(const std::string& name) { return enclosed(name, '[', ']'); }

}  // namespace parelia::db
