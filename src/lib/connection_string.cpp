#include "lib/connection_string.h"

#include <algorithm>
#include <charconv>

#include "lib/text_case.h"
#include "platform/sql.h"

namespace parelia {
namespace {

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool starts_with_ci(const std::string& text, const std::string& prefix) {
  return ascii_lower(text.substr(0, prefix.size())) == prefix;
}

// Reads a quoted value starting at text[pos] (the opening quote). `close` is
// the closing character; doubling it inside stands for the character itself.
// Returns the value and leaves `pos` after the closing quote.
std::string read_quoted(const std::string& text, std::size_t& pos, char close) {
  std::string value;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] == close) {
      if (pos + 1 < text.size() && text[pos + 1] == close) {
        value += close;
        pos += 2;
        continue;
      }
      ++pos;
      return value;
    }
    value += text[pos++];
  }
  return value;  // an unterminated quote runs to the end
}

bool is_true(const std::string& value) {
  const std::string v = ascii_lower(trim(value));
  return v == "yes" || v == "true" || v == "1";
}

// "(local)", "." and "localhost" all mean this machine.
std::string server_host(std::string host) {
  const std::string key = ascii_lower(host);
  if (key == "(local)" || key == "." || key == "(localdb)") return "localhost";
  return host;
}

// A string that names "DRIVER=" or "DSN=" is ODBC already.
bool names_a_driver(const std::vector<ConnectionKeyword>& keywords) {
  return std::any_of(keywords.begin(), keywords.end(), [](const auto& kv) {
    const std::string key = ascii_lower(kv.first);
    return key == "driver" || key == "dsn";
  });
}

}  // namespace

std::vector<ConnectionKeyword> split_connection_string(const std::string& text) {
  std::vector<ConnectionKeyword> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto eq = text.find('=', pos);
    const auto semi = text.find(';', pos);
    if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
      // A part without '=' carries nothing.
      if (semi == std::string::npos) break;
      pos = semi + 1;
      continue;
    }
    std::string key = trim(text.substr(pos, eq - pos));
    pos = eq + 1;
    std::string value;
    // Quotes count only when they open the value (after optional blanks).
    std::size_t probe = pos;
    while (probe < text.size() && text[probe] == ' ') ++probe;
    const char first = probe < text.size() ? text[probe] : '\0';
    if (first == '\'' || first == '"' || first == '{') {
      pos = probe;
      value = read_quoted(text, pos, first == '{' ? '}' : first);
      const auto next = text.find(';', pos);
      pos = next == std::string::npos ? text.size() : next + 1;
    } else {
      const auto end = text.find(';', pos);
      value = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? text.size() : end + 1;
    }
    if (!key.empty()) out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

std::string with_catalogue(const std::string& prefix, const std::string& database) {
  // No catalogue: the string names its own, or none at all.
  if (database.empty()) return prefix;
  // An ODBC prefix goes to the driver as it stands: the name is braced as
  // the driver reads it.
  if (names_a_driver(split_connection_string(prefix))) {
    if (database.find("};") != std::string::npos)
      throw platform::SqlError("The database name holds \"};\", which the ODBC driver cannot take");
    return prefix + quote_odbc_value(database);
  }
  // Anything that could end the value or open a quote of its own is quoted,
  // so the name never becomes keywords of the string.
  const bool needs = database.find_first_of(";'\"{") != std::string::npos ||
                     (!database.empty() && (database.front() == ' ' || database.back() == ' '));
  if (!needs) return prefix + database;
  std::string quoted = "\"";
  for (char c : database) {
    quoted += c;
    if (c == '"') quoted += c;
  }
  return prefix + quoted + "\"";
}

std::string quote_odbc_value(const std::string& value) {
  const bool needs = value.empty() || value.find_first_of(";{}") != std::string::npos ||
                     value.front() == ' ' || value.back() == ' ';
  if (!needs) return value;
  // FreeTDS ends a braced value at the first "}" that a ';' or the end
  // follows and does not undouble "}}", so braces are written as they are.
  return "{" + value + "}";
}

OdbcLogin to_odbc_connection(const std::string& text, const std::string& user,
                             const std::string& password, const std::string& driver) {
  OdbcLogin result;
  const auto keywords = split_connection_string(text);
  const bool is_odbc = names_a_driver(keywords);

  std::string out;
  // Every pair ends with ';': FreeTDS would keep the closing brace of a
  // braced value that ends the string.
  auto add = [&out](const std::string& key, const std::string& value) {
    // FreeTDS would end the braced value at "};" and read the rest as
    // keywords of their own; such a value is refused rather than split.
    if (value.find("};") != std::string::npos)
      throw platform::SqlError("The value of " + key + " holds \"};\", which the ODBC driver cannot take");
    if (!out.empty() && out.back() != ';') out += ';';
    out += key + "=" + quote_odbc_value(value) + ";";
  };

  if (is_odbc) {
    out = text;
    bool has_charset = false;
    for (const auto& [key, value] : keywords)
      if (ascii_lower(key) == "clientcharset") has_charset = true;
    // Our texts are UTF-8; without this FreeTDS assumes the locale's charset.
    if (!has_charset) add("ClientCharset", "UTF-8");
  } else {
    std::string server, port, database, app, wsid, language;
    bool encrypt = false;
    for (const auto& [raw_key, value] : keywords) {
      const std::string key = ascii_lower(raw_key);
      if (key == "data source" || key == "server" || key == "address" || key == "addr" ||
          key == "network address") {
        server = trim(value);
        if (starts_with_ci(server, "tcp:")) server = server.substr(4);
        port.clear();
        if (const auto comma = server.find(','); comma != std::string::npos) {
          port = trim(server.substr(comma + 1));
          server = trim(server.substr(0, comma));
        }
        if (const auto slash = server.find('\\'); slash != std::string::npos)
          server = server_host(server.substr(0, slash)) + server.substr(slash);
        else
          server = server_host(server);
      } else if (key == "initial catalog" || key == "database") {
        database = value;
      } else if (key == "connect timeout" || key == "timeout" || key == "connection timeout") {
        int seconds = 0;
        const std::string v = trim(value);
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
        // 0 would mean waiting for ever; the default limit stays then.
        if (ec == std::errc() && end == v.data() + v.size() && seconds > 0)
          result.login_timeout_seconds = seconds;
      } else if (key == "application name" || key == "app") {
        app = value;
      } else if (key == "workstation id" || key == "wsid") {
        wsid = value;
      } else if (key == "current language" || key == "language") {
        language = value;
      } else if (key == "use encryption for data" || key == "encrypt") {
        encrypt = is_true(value);
      }
      // Provider, Persist Security Info, Network Library, the credentials
      // (ours come separately) and unknown keywords are dropped.
    }
    add("DRIVER", driver);
    add("Server", server);
    // A named instance without a port is found through the browser service;
    // everything else needs an explicit port once Server= bypasses freetds.conf.
    if (!port.empty())
      add("Port", port);
    else if (server.find('\\') == std::string::npos)
      add("Port", "1433");
    if (!database.empty()) add("Database", database);
    add("TDS_Version", "7.4");
    add("ClientCharset", "UTF-8");
    if (!app.empty()) add("APP", app);
    if (!wsid.empty()) add("WSID", wsid);
    if (!language.empty()) add("Language", language);
    if (encrypt) add("Encryption", "require");
  }
  add("UID", user);
  add("PWD", password);
  result.connection_string = out;
  return result;
}

}  // namespace parelia
