/*
 * Implements the database service: three query objects on one connection, the status window, and
 * name lookups by type code. BDS, BDU, BOD and a direct BDZ come straight from the DATABAZY
 * section of the configuration; a listed BDZ and BKD connect to the configured system database and
 * read column DATABAZA from BDZS or BKDS. Errors in a lookup are caught and come back only as
 * false.
 */
#include "db/bkd_frm.h"

#include <charconv>

#include "lib/connection_string.h"

namespace parelia {
namespace {

// Closes the connection when a listing ends, by return or by an error.
class ClosesOnExit {
 public:
  explicit ClosesOnExit(TADOConnection& connection) : connection_(connection) {}
  // Runs during unwinding as well, so a throw from connecting or reading rows still closes the
  // connection.
  ~ClosesOnExit() { connection_.Close(); }
  ClosesOnExit(const ClosesOnExit&) = delete;
  ClosesOnExit& operator=(const ClosesOnExit&) = delete;

 private:
  TADOConnection& connection_;
};

// A decimal integer with optional blanks before it and an optional sign;
// anything else is an error, as the configuration demands a number here.
std::int64_t parse_integer(const std::string& text) {
  // Only leading spaces are skipped: "  7" gives 7; an empty or all-space text throws.
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) throw platform::SqlError("'' is not a valid integer value");
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  // Trailing text such as "7 ", a lone "+" and a value outside 64 bits all throw.
  if (ec != std::errc() || end != last || first == last)
    throw platform::SqlError("'" + text + "' is not a valid integer value");
  return value;
}

}  // namespace

TBKD_frm::TBKD_frm(platform::UserInterface& ui, platform::SqlConnection& connection,
                   SystemConfig& config, platform::FileSystem& files)
    : ADOConnection1(connection), ui_(ui), config_(config), files_(files) {
  // All three query objects share the one connection; connect binds 13 again each time.
  ADOQuery11.Connection = &ADOConnection1;
  ADOQuery12.Connection = &ADOConnection1;
  ADOQuery13.Connection = &ADOConnection1;
}

void TBKD_frm::Hlaska(bool show, const std::string& caption, const std::string& text) {
  if (show)
    ui_.show_status(caption, text);
  else
    ui_.hide_status();
}

bool TBKD_frm::Query(std::uint8_t code, const std::string& text) {
  TADOQuery* query = nullptr;
  switch (code) {
    case 11: query = &ADOQuery11; break;
    case 12: query = &ADOQuery12; break;
    case 13: query = &ADOQuery13; break;
    default: return false;
  }
  try {
    query->Close();
    query->SQL.clear();
    // An empty text leaves the object closed with no SQL and still returns true.
    if (!text.empty()) {
      query->SQL.push_back(text);
      query->Open();
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TBKD_frm::connect(const std::string& prefix, const std::string& database,
                       const std::string& user, const std::string& password) {
  // Closed first so the new ConnectionString is used by a fresh login.
  ADOConnection1.Close();
  ADOConnection1.ConnectionString = with_catalogue(prefix, database);
  ADOConnection1.Open(user, password);
  ADOQuery13.Connection = &ADOConnection1;
}

void TBKD_frm::execute(const std::string& text) {
  ADOQuery13.Close();
  ADOQuery13.SQL.clear();
  ADOQuery13.SQL.push_back(text);
  ADOQuery13.ExecSQL();
}

std::string TBKD_frm::configured(const std::string& key) {
  std::string value;
  // A failed read and a missing key both give "", so callers only see an empty name.
  if (!config_.Citaj_IniConfig("DATABAZY", key, value)) return {};
  return value;
}

void TBKD_frm::list_databases(const std::string& prefix, const std::string& system_db,
                              const std::string& user, const std::string& password,
                              const std::string& text, std::vector<std::string>& names,
                              bool detailed) {
  if (detailed && progress_line) progress_line("Pripájam sa na databázu: " + prefix + system_db);
  ClosesOnExit closes(ADOConnection1);
  connect(prefix, system_db, user, password);
  // A failed query returns quietly with names as they were; the guard still closes the connection.
  if (!Query(13, text)) return;
  // Every row is read: a count kept in 16 bits would silently drop
  // databases from a list longer than 65535 rows.
  for (; !ADOQuery13.Eof(); ADOQuery13.Next()) {
    std::string name = ADOQuery13.FieldAsString("DATABAZA");
    if (!name.empty()) names.push_back(std::move(name));
  }
}

bool TBKD_frm::Zist_Nazov_Databazy(const std::string& type_code, const std::string& prefix,
                                   const std::string& user, const std::string& password,
                                   std::vector<std::string>& names, bool direct, bool detailed) {
  try {
    // Codes are compared exactly; an unknown code adds nothing.
    if (type_code == "BDS" || type_code == "BDU" || type_code == "BOD" ||
        (type_code == "BDZ" && direct)) {
      std::string name = configured(type_code);
      if (!name.empty()) names.push_back(std::move(name));
    } else if (type_code == "BDZ") {
      const std::string system_db = configured("BDS");
      if (!system_db.empty())
        list_databases(prefix, system_db, user, password, "select DATABAZA from BDZS", names,
                       detailed);
    } else if (type_code == "BKD") {
      std::int64_t number = 0;
      if (direct) {
        const std::string configured_number = configured("BKD");
        if (!configured_number.empty()) {
          // Parsed only to check the text: a non-number makes the lookup return false, and zero or
          // less leaves number 0, so the query asks for ID_BKD = 0; "5" gives "where ID_BKD = 5".
          const std::int64_t value = parse_integer(configured_number);
          if (value > 0) number = value;
        }
      }
      const std::string system_db = configured("BDS");
      if (!system_db.empty()) {
        const std::string text = direct ? "select DATABAZA from BKDS where ID_BKD = " +
                                              std::to_string(number)
                                        : std::string("select DATABAZA from BKDS");
        list_databases(prefix, system_db, user, password, text, names, detailed);
      }
    }
  } catch (const std::exception&) {
    // Every error ends here as false; names read before a failing row stay appended.
    return false;
  }
  // Judged on the whole vector: entries the caller passed in make even an empty lookup return
  // true.
  return !names.empty();
}

}  // namespace parelia
