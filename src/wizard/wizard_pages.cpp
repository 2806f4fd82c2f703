/*
 * Builds the HTML text of the wizard's three page files: a frameset whose two frame sources carry
 * the same number suffix, a left frame with a picture, and a right frame holding a form.
 * page_frame_html wraps the body that page_body_html picks for pages 1 to 7 (welcome, choice,
 * parameters, start, progress, error result, success result) in a form, and ends it with a fixed
 * hidden field. The bodies only read InstallerState, plus PageInputs for pages 3 and 4, and build
 * strings without keeping any state. Every button is a submit field with the same name, so the
 * form sends the caption of the pressed button. The layout nests tables of full width. Several
 * helpers open tables that a later helper or trailing string must close, so the pieces only fit in
 * the order used here.
 */
#include "wizard/wizard_pages.h"

#include "lib/profile_ini.h"
#include "wizard/html_text.h"

namespace parelia {
namespace {

// Appended after every page body by page_frame_html. It is the form's last field and also closes
// the BODY and HTML elements, which no body function closes itself.
constexpr const char* kHiddenLastField =
    "<INPUT NAME=\"____abcdefghi\" VALUE=\"sanbmnbmn_bmnbmnbmb_mbmnbmnbm_nbmnbmnbm_nbmnbmmnm_"
    "sanbmnbmn_bmnbmnbmb_mbmnbmnbm_nbmnbmnbm_nbmnbmmnm_sanbmnbmn_bmnbmnbmb_mbmnbmnbm_nbmnbmnbm_"
    "nbmnbmmnm_sanbmnbmn_bmnbmnbmb_mbmnbmnbm_nbmnbmnbm\" TYPE=HIDDEN></Body></HTML>";

// Opening tag shared by many pages. Each use must be matched by a closing TABLE added later in the
// same string or by leave_or_continue.
constexpr const char* kOuterTable = "<TABLE BORDER=0 cellSpacing=0 height=100% width=100%>";
// Opens the page table and the title cell. Callers add the title text, close that row and open the
// 60% content row.
constexpr const char* kTitleRow =
    "<TABLE BORDER=0 cellSpacing=0 height=100% width=100%><TR width=100% height=20%><TD>";
// Opens the row that holds a nested button table. Callers add the cells and then close both tables
// and the row.
constexpr const char* kButtonRowStart =
    "<TR width=100%><TD><TABLE BORDER=0 cellSpacing=0 height=100% width=100%><TR>";

// Every button is a submit field named action, so the form sends the caption of the pressed button
// as the value of action.
std::string button(const char* caption) {
  return std::string("<INPUT name=action TYPE=\"SUBMIT\" VALUE=\"") + caption + "\">";
}
std::string centred_button(const char* caption) { return "<CENTER>" + button(caption) + "</CENTER>"; }
std::string cell_33(const char* caption) { return "<TD width=33%>" + centred_button(caption) + "</TD>"; }

// The two buttons of pages 1 and 2, closing their outer tables.
std::string leave_or_continue() {
  // Closes the button table and also the page table that welcome or choice opened, so those bodies
  // must not close it again.
  return std::string("<TR width=100%><TD>") + kOuterTable + "<TR><TD width=50%>" + centred_button("Ukonč") +
         "</TD><TD>" + centred_button("Pokračuj") + "</TD></TR></TABLE></TD></TR></TABLE>";
}

// A linear scan of a short list. The 8-bit mode is compared as an int, so a mode of 21 matches
// {21, 22, 23}.
bool in_modes(std::uint8_t mode, std::initializer_list<int> modes) {
  for (int m : modes)
    if (mode == m) return true;
  return false;
}

// The title row is 20% high and the description row 60%. The rest of the height goes to the button
// row from leave_or_continue.
std::string welcome(const InstallerState& s) {
  return std::string("<TABLE BORDER=0 cellSpacing=0 height=100% width=100%><TR width=100% height=20%><TD>"
                     "<FONT SIZE=\"3\"><CENTER>") +
         s.software_name + "</CENTER></FONT></TD></TR><TR height=60%><TD><FONT SIZE=\"1\"><CENTER>" +
         s.software_description + "</CENTER></FONT></TD></TR>" + leave_or_continue();
}

// Returns an unclosed INPUT tag, and each caller appends the closing '>' after it. The button is
// pre-checked when n is the chosen installation, so returning to the page keeps the earlier
// choice.
std::string radio(const InstallerState& s, std::int32_t n) {
  return std::string(n == s.installation_number ? "<INPUT name=typ type=radio CHECKED value="
                                                : "<INPUT name=typ type=radio value=") +
         std::to_string(n);
}

// Entries first..last (1-based) of the two-column list, hidden ones skipped.
std::string column(const InstallerState& s, int first, int last) {
  std::string out;
  // Entries with an empty title are skipped but n still advances, so a radio's value stays its
  // 1-based list position. first..last must lie within the list.
  for (int n = first; n <= last; ++n) {
    const InstallationEntry& e = s.installations[n - 1];
    if (e.title.empty()) continue;
    out += radio(s, n) + "><B>" + e.title + "</B>";
    if (!e.note.empty()) out += "&nbsp;" + e.note;
    out += "<br>";
  }
  return out;
}

std::string choice(const InstallerState& s) {
  // The size is taken modulo 256, so count lies in 0..255. A count of 0 returns an empty body, and
  // the page frame then holds only the form and the hidden field.
  const int count = static_cast<int>(s.installations.size() % 256);
  if (count == 0) return {};
  std::string out = std::string(kTitleRow) +
                    "<FONT SIZE=\"3\"><CENTER>VÝBER</CENTER></FONT></TD></TR><TR height=60%><TD>";
  // Up to 14 entries get one row each in a single column, with the note on its own line. Longer
  // lists switch to two columns.
  if (count <= 14) {
    out += "<TABLE BORDER=0 cellSpacing=0 height=100% width=100% valign=\"top\">";
    for (int n = 1; n <= count; ++n) {
      const InstallationEntry& e = s.installations[n - 1];
      if (e.title.empty()) continue;
      out += "<TR width=100%><TD>" + radio(s, n) + "></TD><TD><FONT SIZE=\"1\"><B>" + e.title + "</B>";
      if (!e.note.empty()) out += "<br>&nbsp;&nbsp;&nbsp;" + e.note;
      out += "</FONT></TD></TR>";
    }
    out += "</TABLE>";
  } else {
    // Half of the list on the left, a half rounded to the even number.
    int left = count / 2;
    // For an odd count whose half is odd, the left column takes one more entry. For example, 15
    // gives 7, raised to 8 (entries 1..8 and 9..15), while 17 gives 8, which is kept (1..8 and
    // 9..17). Even counts split evenly.
    if (count % 2 == 1 && left % 2 == 1) ++left;
    out += std::string(kOuterTable) + "<TR width=100% height=100%><TD width=50%><FONT SIZE=\"1\">" +
           column(s, 1, left) + "</FONT></TD><TD width=50%><FONT SIZE=\"1\">" + column(s, left + 1, count) +
           "</FONT></TD></TR></TABLE>";
  }
  // Closes the content cell and row. leave_or_continue then adds the buttons and closes the page
  // table.
  return out + "</TD></TR>" + leave_or_continue();
}

// One field of the parameter page under its centred caption.
std::string field_block(const char* caption, const char* name, const std::string& value) {
  // The caption is written as given, and only the value passes through html_escape, since the
  // value sits inside a quoted attribute.
  return std::string("<TR width=100% height=1><TD><FONT SIZE=\"1\"><CENTER>") + caption +
         "</CENTER></FONT></TD></TR><TR ><TD><CENTER><INPUT NAME=\"" + name + "\" TYPE=text SIZE=50 VALUE=\"" + html_escape(value) +
         "\"></CENTER></TD></TR>";
}

// i is 1-based, and every caller starts at 1. Indexes past the state's list give nullptr, and the
// field is then written without a value.
const std::string* config_value(const InstallerState& s, std::size_t i) {
  return i <= s.config_inputs.size() ? &s.config_inputs[i - 1].value : nullptr;
}

std::string text_input(const InstallerState& s, std::size_t i, const char* width) {
  // Field names dat_1, dat_2 and so on follow the 1-based index, so each submitted value can be
  // matched to its configuration input by number.
  std::string out = "<TD width=1><INPUT NAME=\"dat_" + std::to_string(i) + "\" TYPE=text SIZE=" + width;
  if (const std::string* value = config_value(s, i)) out += " VALUE=\"" + html_escape(*value) + "\"";
  return out + "></TD>";
}

std::string config_inputs(const InstallerState& s, const PageInputs& in) {
  // With no configured inputs, nothing is added, not even an empty table.
  if (in.config_inputs.empty()) return {};
  std::string out = std::string("<TR width=100% height=1><TD>") + kOuterTable;
  for (std::size_t i = 1; i <= in.config_inputs.size(); ++i) {
    const std::string label(trim_blanks(in.config_inputs[i - 1].label));
    const std::uint16_t kind = in.config_inputs[i - 1].kind;
    // Inputs without a label, or with a kind outside 1..5, are left out. i keeps counting, so each
    // later field keeps its own dat_ number.
    if (label.empty() || kind < 1 || kind > 5) continue;
    const std::string label_part = "<TR width=100%><TD><FONT SIZE=\"1\">" + label + ":</FONT></TD>";
    // Kinds 1 and 2 put a 5-wide field beside the label. Kind 3 puts the label on one row and a
    // 43-wide field below it. Kind 4 shows only the 43-wide field, and kind 5 shows a 40 by 5 text
    // area below the label.
    switch (kind) {
      case 1:
      case 2:
        out += label_part + text_input(s, i, "5") + "</TR>";
        break;
      case 3:
        out += label_part + "<TD></TD></TR><TR>" + text_input(s, i, "43") + "<TD></TD></TR>";
        break;
      case 4:
        out += "<TR width=100%>" + text_input(s, i, "43") + "<TD></TD></TR>";
        break;
      case 5: {
        out += label_part + "<TD></TD></TR><TR><TD width=1><TEXTAREA NAME=\"dat_" + std::to_string(i) +
               "\" COLS=40 ROWS=5>";
        // The text area content is escaped like the text field values. It stays empty when the
        // state holds no value for i.
        if (const std::string* value = config_value(s, i)) out += html_escape(*value);
        out += "</textarea></TD><TD></TD></TR>";
        break;
      }
    }
  }
  return out + "</TABLE></TD></TR>";
}

std::string parameters(const InstallerState& s, const PageInputs& in) {
  std::string out = kOuterTable;
  // The heading comes from the chosen installation and is shown only when it holds more than
  // blanks. An installation number outside the list shows no heading.
  if (has_installation(s, s.installation_number)) {
    const std::string& heading = s.installations[s.installation_number - 1].heading;
    if (!trim_blanks(heading).empty())
      out += "<TR width=100% height=10%><TD><CENTER><FONT SIZE=\"3\">" + heading + "</FONT></CENTER></TD></TR>";
  }
  out += "<TR width=100% height=90%><TD valign=\"center\"><TABLE BORDER=0 cellSpacing=0 height=1 width=100%>";
  // Each path or SQL field appears only when its show setting equals 2, while the listing file
  // appears for any nonzero setting. The field names such as cesta_i, sql and user are what the
  // form sends back.
  if (s.show_install_path == 2) out += field_block("UMIESTNENIE", "cesta_i", s.install_path);
  if (s.show_server_path == 2)
    out += field_block("SIEŤOVÁ CESTA K JADRU", "cesta_s", s.server_path);
  if (s.show_config_path == 2)
    out += field_block("SIEŤOVÁ CESTA K SÚBORU CONFIG.INI", "cesta_c", s.config_path);
  if (s.show_sql == 2) {
    out += field_block("NÁZOV SQL SERVERA", "sql", s.sql_server);
    out += field_block("MENO ADMIN. UŽÍVATEĽA SQL SERVERA", "user", s.sql_user);
    out += field_block("HESLO ADMIN. UŽÍVATEĽA SQL SERVERA", "pass", s.sql_password);
  }
  if (s.show_listing_file != 0)
    out += field_block("CESTA A NÁZOV SÚBORU NA ULOŽENIE DÁT", "cesta_sv", s.listing_file_path);
  out += config_inputs(s, in);
  out += "</TABLE></TD></TR>";
  // The checkbox appears when the installer offers the detailed listing or the listing is already
  // switched on. It is pre-checked only in the second case.
  if (in.detailed_listing_offered || s.detailed_log) {
    out += "<TR width=100% height=5%><TD><CENTER><INPUT name=podrobne type=checkbox ";
    if (s.detailed_log) out += " CHECKED ";
    out += "><FONT SIZE=\"1\">podrobný výpis priebehu</CENTER></FONT></TD></TR>";
  }
  out += "<TR width=100% height=5%><TD><TABLE BORDER=0 cellSpacing=0 height=1 width=100%><TR>" + cell_33("Ukonč");
  // Modes 21, 22 and 23 get no back button, which leaves only close and continue.
  if (!in_modes(s.application_mode, {21, 22, 23})) out += cell_33("Späť");
  return out + "<TD>" + centred_button("Pokračuj") + "</TD></TR></TABLE></TD></TR></TABLE>";
}

std::string start(const InstallerState& s, const PageInputs& in) {
  std::string out = std::string(kTitleRow) +
                    "<FONT SIZE=\"3\"><CENTER>ŠTART</CENTER></FONT></TD></TR><TR height=60%><TD><FONT SIZE=\"1\">";
  // A positive number outside the list shows no process line.
  if (s.installation_number > 0 && has_installation(s, s.installation_number))
    out += "Proces: " + s.installations[s.installation_number - 1].title;
  if (s.show_install_path == 2) out += "<P>Umiestnenie: " + html_escape(s.install_path);
  if (s.show_server_path == 2) out += "<P>Sieťová cesta k jadru: " + html_escape(s.server_path);
  if (s.show_config_path == 2) out += "<P>Sieťová cesta k súboru config: " + html_escape(s.config_path);
  if (s.show_sql == 2)
    out += "<P>Názov SQL servera: " + html_escape(s.sql_server) +
           "<br>Meno admin. užívateľa SQL servera: " + html_escape(s.sql_user) +
           "<br>Heslo admin. užívateľa SQL servera: " + html_escape(s.sql_password);
  if (s.show_listing_file != 0) out += "<P>Súbor na uloženie dát: " + html_escape(s.listing_file_path);
  // Pairs each layout label with the state's value, up to the shorter of the two lists. The first
  // pair starts a paragraph and later ones start a new line.
  for (std::size_t i = 1; i <= in.config_inputs.size() && i <= s.config_inputs.size(); ++i)
    out += (i == 1 ? "<p>" : "<br>") + in.config_inputs[i - 1].label + ": " + html_escape(s.config_inputs[i - 1].value);
  out += s.detailed_log ? "<p>S podrobným výpisom priebehu" : "<p>Bez podrobného výpisu priebehu";
  out += std::string("</FONT></TD></TR>") + kButtonRowStart + cell_33("Ukonč");
  // Here only mode 20 hides the back button, while the parameters page hides it for modes 21 to
  // 23.
  if (s.application_mode != 20) out += cell_33("Späť");
  return out + "<TD>" + centred_button("Vykonaj") + "</TD></TR></TABLE></TD></TR></TABLE>";
}

std::string progress(const InstallerState& s) {
  // The progress page has no buttons, only the escaped progress text, and its bottom row stays
  // empty.
  return std::string(kTitleRow) +
         "<FONT SIZE=\"3\"><CENTER>PRIEBEH</CENTER></FONT></TD></TR><TR height=60%><TD TR VALIGN=CENTER>"
         "<FONT SIZE=\"1\">" +
         html_escape(s.progress_text) + "</FONT></TD></TR><TR width=100% height=20%><TD></TD></TR></TABLE>";
}

std::string result_title() {
  return std::string(kTitleRow) + "<FONT SIZE=\"3\"><CENTER>VÝSLEDOK</CENTER></FONT></TD></TR><TR height=60%><TD>";
}

std::string error_result() {
  // Shows a fixed message and a single close button, and reads no state.
  return result_title() +
         "<FONT SIZE=\"1\">V procese sa vyskytla chyba doporučujeme ho raz zopakovať a ak sa znova nepodarí "
         "obráťte sa na dodávateľa produktu.</FONT></TD></TR>" +
         kButtonRowStart + "<TD width=50%>" + centred_button("Ukonč") + "</TD></TR></TABLE></TD></TR></TABLE>";
}

std::string success_result(const InstallerState& s) {
  std::string out = result_title() + "<FONT SIZE=\"1\">Gratulujeme všetko prebehlo v poriadku.</FONT></TD></TR><TR><TD>";
  // Modes 10, 20 and 30 also get the Na výber button beside close. Any other mode shows close
  // alone.
  if (in_modes(s.application_mode, {10, 20, 30}))
    out += std::string(kOuterTable) + "<TR width=100% height=50%><TD>" + centred_button("Na výber") + "</TD><TD>" +
           centred_button("Ukonč") + "</TD></TR></TABLE>";
  else
    out += centred_button("Ukonč");
  return out + "</TD></TR></TABLE>";
}

}  // namespace

bool has_installation(const InstallerState& state, std::int32_t n) {
  // 1-based: 0, negative numbers and numbers past the end give false, so callers may index
  // installations[n - 1] once this returns true.
  return n >= 1 && static_cast<std::size_t>(n) <= state.installations.size();
}

std::string frameset_html(const std::string& number) {
  // The left column is 130 pixels wide. Both frame sources carry the same suffix, so number 3
  // gives instalo.lk~3 for the picture frame and instalt.lk~3 for the page frame.
  return "<HTML><FRAMESET COLS=\"130,*\"><FRAME SRC=\"instalo.lk~" + number +
         "\"  NAME=\"obrazok\" NORESIZE NOSCROLL><FRAME SRC=\"instalt.lk~" + number +
         "\"  NAME=\"popis\" NORESIZE NOSCROLL></FRAMESET></HTML>\r\n";
}

std::string picture_frame_html(const std::string& picture) {
  // Only the picture name is escaped, because it lies inside a quoted SRC attribute.
  return "<body style=\"margin:0 0 0 0\" noscroll><HTML><BODY BGCOLOR=\"white\"><IMG SRC=\"" +
         html_escape(picture) + "\"></BODY></HTML>\r\n";
}

std::string page_body_html(const InstallerState& state, int page, const PageInputs& inputs) {
  // Numbers outside 1..7 give an empty body.
  switch (page) {
    case 1: return welcome(state);
    case 2: return choice(state);
    case 3: return parameters(state, inputs);
    case 4: return start(state, inputs);
    case 5: return progress(state);
    case 6: return error_result();
    case 7: return success_result(state);
    default: return {};
  }
}

std::string page_frame_html(const InstallerState& state, int page, const PageInputs& inputs) {
  return "<HTML><form action=\"http://i" + std::to_string(page) + "/\" METHOD=" + state.form_method +
         "><body style=\"font-family:MS Sans Serif,Veranda, Arial\" NOSCROLL><BODY BGCOLOR=\"oldlace\">" +
         page_body_html(state, page, inputs) + kHiddenLastField + "\r\n";
}

}  // namespace parelia
