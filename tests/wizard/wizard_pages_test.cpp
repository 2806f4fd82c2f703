// The wizard's pages byte for byte: each page, the buttons each mode
// changes, both layouts of the choice page, hidden entries, every kind of
// configuration input, the detailed-listing checkbox and escaped values.
#include <gtest/gtest.h>

#include "wizard/wizard_pages.h"

namespace parelia {
namespace {

// Every page wraps its layout in this full-size borderless table; the other fixed strings below
// are built from it.
const std::string kTable = "<TABLE BORDER=0 cellSpacing=0 height=100% width=100%>";
// Opens a page whose first row holds the 20%-high title.
const std::string kTitle = kTable + "<TR width=100% height=20%><TD>";
// Builds a submit button. The caption is also the value posted as "action", so the caption text is
// what tells the buttons apart.
std::string btn(const std::string& caption) {
  return "<CENTER><INPUT name=action TYPE=\"SUBMIT\" VALUE=\"" + caption + "\"></CENTER>";
}
// Footer with the leave and continue buttons side by side, each in half the width. The welcome and
// choice pages end with it.
const std::string kLeaveOrContinue = "<TR width=100%><TD>" + kTable + "<TR><TD width=50%>" + btn("Ukonč") +
                                     "</TD><TD>" + btn("Pokračuj") + "</TD></TR></TABLE></TD></TR></TABLE>";
// A fixed hidden input that closes every generated form and document. Its text is compared
// verbatim and has no structure the test relies on.
const std::string kHidden =
    "<INPUT NAME=\"____abcdefghi\" VALUE=\"sanbmnbmn_bmnbmnbmb_mbmnbmnbm_nbmnbmnbm_nbmnbmmnm_sanbmnbmn_bmnbmnbmb_"
    "mbmnbmnbm_nbmnbmnbm_nbmnbmmnm_sanbmnbmn_bmnbmnbmb_mbmnbmnbm_nbmnbmnbm_nbmnbmmnm_sanbmnbmn_bmnbmnbmb_"
    "mbmnbmnbm_nbmnbmnbm\" TYPE=HIDDEN></Body></HTML>\r\n";

std::string frame(int page, const std::string& method, const std::string& body) {
  return "<HTML><form action=\"http://i" + std::to_string(page) + "/\" METHOD=" + method +
         "><body style=\"font-family:MS Sans Serif,Veranda, Arial\" NOSCROLL><BODY BGCOLOR=\"oldlace\">" + body +
         kHidden;
}

// One row of the page table: a label for failure output, a setup that fills the state and inputs,
// the page number, and the expected body between the frame's head and kHidden.
struct PageCase {
  const char* name;
  std::function<void(InstallerState&, PageInputs&)> setup;
  int page;
  std::string body;
};

// One full-width path or login field: a small centred caption row, then a SIZE=50 text input
// holding the already-escaped value.
std::string field(const std::string& caption, const std::string& name, const std::string& value) {
  return "<TR width=100% height=1><TD><FONT SIZE=\"1\"><CENTER>" + caption +
         "</CENTER></FONT></TD></TR><TR ><TD><CENTER><INPUT NAME=\"" + name + "\" TYPE=text SIZE=50 VALUE=\"" +
         value + "\"></CENTER></TD></TR>";
}
// Button cell taking a third of the row. It is used when the optional back button can make the row
// three wide.
std::string cell33(const std::string& caption) { return "<TD width=33%>" + btn(caption) + "</TD>"; }
const std::string kParamStart = kTable;
// Opens the 90%-high region that holds the parameter fields, in a nested table of its own.
const std::string kParamFields =
    "<TR width=100% height=90%><TD valign=\"center\"><TABLE BORDER=0 cellSpacing=0 height=1 width=100%>";
// Parameter page footer: the back button's cell is present only when back is true, and the
// continue button takes the rest.
std::string param_buttons(bool back) {
  return "<TR width=100% height=5%><TD><TABLE BORDER=0 cellSpacing=0 height=1 width=100%><TR>" + cell33("Ukonč") +
         (back ? cell33("Späť") : "") + "<TD>" + btn("Pokračuj") + "</TD></TR></TABLE></TD></TR></TABLE>";
}
// The start page opens its 60% row with small text; start_buttons then closes that text and the
// tables.
const std::string kStartHead =
    kTitle + "<FONT SIZE=\"3\"><CENTER>ŠTART</CENTER></FONT></TD></TR><TR height=60%><TD><FONT SIZE=\"1\">";
// The start page has "Vykonaj" as its last button instead of continue.
std::string start_buttons(bool back) {
  return "</FONT></TD></TR><TR width=100%><TD>" + kTable + "<TR>" + cell33("Ukonč") + (back ? cell33("Späť") : "") +
         "<TD>" + btn("Vykonaj") + "</TD></TR></TABLE></TD></TR></TABLE>";
}
const std::string kResult =
    kTitle + "<FONT SIZE=\"3\"><CENTER>VÝSLEDOK</CENTER></FONT></TD></TR><TR height=60%><TD>";

// Replaces the list with count entries named T1, T2 and so on, with no note, heading or picture.
void entries(InstallerState& s, int count) {
  s.installations.clear();
  for (int n = 1; n <= count; ++n) s.installations.push_back({"T" + std::to_string(n), "", "", ""});
}
// Entry in the two-column layout: name and optional note stay inline, then a line break. The radio
// value is the entry's 1-based number.
std::string two_column_entry(int n, const std::string& checked = "") {
  return "<INPUT name=typ type=radio " + checked + "value=" + std::to_string(n) + "><B>T" + std::to_string(n) +
         "</B><br>";
}
// Two columns: entries 1..left on the left, the rest on the right. For example, 15 entries with
// left 8 give T1-T8 and T9-T15.
std::string two_columns(int count, int left) {
  std::string out = kTable + "<TR width=100% height=100%><TD width=50%><FONT SIZE=\"1\">";
  for (int n = 1; n <= left; ++n) out += two_column_entry(n);
  out += "</FONT></TD><TD width=50%><FONT SIZE=\"1\">";
  for (int n = left + 1; n <= count; ++n) out += two_column_entry(n);
  return out + "</FONT></TD></TR></TABLE>";
}
std::string choice(const std::string& list) {
  return kTitle + "<FONT SIZE=\"3\"><CENTER>VÝBER</CENTER></FONT></TD></TR><TR height=60%><TD>" + list +
         "</TD></TR>" + kLeaveOrContinue;
}
// The one-column list table is kTable with valign="top" added before its closing bracket.
const std::string kOneColumn = kTable.substr(0, kTable.size() - 1) + " valign=\"top\">";

const std::vector<PageCase> kCases = {
    {"welcome keeps the presentation markup",
     [](InstallerState& s, PageInputs&) {
       // Markup in the name and description is emitted as is; the "&" in the description is not
       // turned into &amp;.
       s.software_name = "Parelia <b>9</b>";
       s.software_description = "A & B";
     },
     1,
     kTitle + "<FONT SIZE=\"3\"><CENTER>Parelia <b>9</b></CENTER></FONT></TD></TR><TR height=60%><TD><FONT "
              "SIZE=\"1\"><CENTER>A & B</CENTER></FONT></TD></TR>" + kLeaveOrContinue},
    {"choice, one column, hidden entry skipped, own numbers, chosen one checked, notes",
     [](InstallerState& s, PageInputs&) {
       // Entry 2 has an empty name and is left out. Entry 3 still keeps value=3, is CHECKED as the
       // chosen one, and entry 1's note sits under the name after three non-breaking spaces.
       s.installations = {{"Prvá", "pozn.", "", ""}, {"", "", "", ""}, {"Tretia", "", "", ""}};
       s.installation_number = 3;
     },
     2,
     choice(kOneColumn +
            "<TR width=100%><TD><INPUT name=typ type=radio value=1></TD><TD><FONT SIZE=\"1\"><B>Prvá</B>"
            "<br>&nbsp;&nbsp;&nbsp;pozn.</FONT></TD></TR>"
            "<TR width=100%><TD><INPUT name=typ type=radio CHECKED value=3></TD><TD><FONT SIZE=\"1\"><B>Tretia</B>"
            "</FONT></TD></TR></TABLE>")},
    {"choice with 14 entries stays in one column", [](InstallerState& s, PageInputs&) { entries(s, 14); }, 2,
     [] {
       std::string list = kOneColumn;
       for (int n = 1; n <= 14; ++n)
         list += "<TR width=100%><TD><INPUT name=typ type=radio value=" + std::to_string(n) +
                 "></TD><TD><FONT SIZE=\"1\"><B>T" + std::to_string(n) + "</B></FONT></TD></TR>";
       // Up to 14 entries each get their own table row; the expected output switches to two
       // columns only at 15.
       return choice(list + "</TABLE>");
     }()},
    {"choice with 15 entries: 8 and 7", [](InstallerState& s, PageInputs&) { entries(s, 15); }, 2,
     choice(two_columns(15, 8))},
    {"choice with 17 entries: 8 and 9", [](InstallerState& s, PageInputs&) { entries(s, 17); }, 2,
     choice(two_columns(17, 8))},
    {"choice with 19 entries: 10 and 9, note after a blank entity",
     [](InstallerState& s, PageInputs&) {
       // With 19 entries the left column takes 10. The split is 8 and 7 for 15 and 8 and 9 for 17,
       // not a fixed half.
       entries(s, 19);
       s.installations[0].note = "n";
     },
     2,
     [] {
       std::string list = two_columns(19, 10);
       const std::string first = "<B>T1</B><br>";
       // In two columns a note follows the name after a single &nbsp; on the same line, unlike the
       // one-column layout.
       return choice(list.replace(list.find(first), first.size(), "<B>T1</B>&nbsp;n<br>"));
     }()},
    {"choice without a list is empty", [](InstallerState&, PageInputs&) {}, 2, ""},
    {"parameters: every field, values escaped, config inputs of every kind, checkbox ticked",
     [](InstallerState& s, PageInputs& in) {
       s.application_mode = 10;
       // The third field is the page heading; it is drawn with its spaces and markup unchanged,
       // whereas path and login values are escaped.
       s.installations = {{"T", "", " Nadpis <i>x</i> ", ""}};
       s.installation_number = 1;
       s.show_install_path = 2;
       s.install_path = "C:\\P\"x\"";
       s.show_server_path = 2;
       s.server_path = "\\\\srv\\d$";
       s.show_config_path = 2;
       s.config_path = "a<b";
       s.show_sql = 2;
       s.sql_server = "S";
       s.sql_user = "sa";
       s.sql_password = "p&\"<>";
       s.show_listing_file = 5;
       s.listing_file_path = "L";
       s.detailed_log = true;
       // Values line up by position with the inputs given below. Entry 6 ("u") belongs to kind 6,
       // which draws nothing.
       s.config_inputs = {{"", 0, "7"}, {"", 0, "q\""}, {"", 0, "w"}, {"", 0, "line1\rline2</textarea>"},
                          {"", 0, "z"}, {"", 0, "u"}};
       // Expected: kind 1 is drawn as a short input, kind 3 has its label trimmed and a wide input
       // on its own row, and kind 5 is a textarea. An empty or blank label drops the field, but
       // the later fields keep their numbers, so dat_3 and dat_5 are missing.
       in.config_inputs = {{"Počet", 1}, {" Text ", 3}, {"", 4}, {"Pozn.", 5}, {"   ", 5}, {"X", 6}};
     },
     3,
     kParamStart +
         "<TR width=100% height=10%><TD><CENTER><FONT SIZE=\"3\"> Nadpis <i>x</i> </FONT></CENTER></TD></TR>" +
         kParamFields + field("UMIESTNENIE", "cesta_i", "C:\\P&quot;x&quot;") +
         field("SIEŤOVÁ CESTA K JADRU", "cesta_s", "\\\\srv\\d$") +
         field("SIEŤOVÁ CESTA K SÚBORU CONFIG.INI", "cesta_c", "a&lt;b") + field("NÁZOV SQL SERVERA", "sql", "S") +
         field("MENO ADMIN. UŽÍVATEĽA SQL SERVERA", "user", "sa") +
         field("HESLO ADMIN. UŽÍVATEĽA SQL SERVERA", "pass", "p&amp;&quot;&lt;&gt;") +
         field("CESTA A NÁZOV SÚBORU NA ULOŽENIE DÁT", "cesta_sv", "L") + "<TR width=100% height=1><TD>" + kTable +
         "<TR width=100%><TD><FONT SIZE=\"1\">Počet:</FONT></TD><TD width=1><INPUT NAME=\"dat_1\" TYPE=text "
         "SIZE=5 VALUE=\"7\"></TD></TR>"
         "<TR width=100%><TD><FONT SIZE=\"1\">Text:</FONT></TD><TD></TD></TR><TR><TD width=1><INPUT "
         "NAME=\"dat_2\" TYPE=text SIZE=43 VALUE=\"q&quot;\"></TD><TD></TD></TR>"
         "<TR width=100%><TD><FONT SIZE=\"1\">Pozn.:</FONT></TD><TD></TD></TR><TR><TD width=1><TEXTAREA "
         "NAME=\"dat_4\" COLS=40 ROWS=5>line1\rline2&lt;/textarea&gt;</textarea></TD><TD></TD></TR>"
         "</TABLE></TD></TR></TABLE></TD></TR>"
         "<TR width=100% height=5%><TD><CENTER><INPUT name=podrobne type=checkbox  CHECKED ><FONT "
         "SIZE=\"1\">podrobný výpis priebehu</CENTER></FONT></TD></TR>" +
         param_buttons(true)},
    {"parameters: kind 4 drawn without its label, a missing element has no VALUE, the offered checkbox "
     "unticked, no back button in mode 21, a blank heading left out",
     [](InstallerState& s, PageInputs& in) {
       // Mode 21 leaves out the back button, which mode 10 above shows.
       s.application_mode = 21;
       s.installations = {{"T", "", "   ", ""}};
       s.installation_number = 1;
       // Kind 2 draws like kind 1 and kind 4 draws a wide input with no label row. There are no
       // state values, so neither input gets a VALUE attribute.
       in.config_inputs = {{"A", 2}, {"B", 4}};
       in.detailed_listing_offered = true;
     },
     3,
     kParamStart + kParamFields + "<TR width=100% height=1><TD>" + kTable +
         "<TR width=100%><TD><FONT SIZE=\"1\">A:</FONT></TD><TD width=1><INPUT NAME=\"dat_1\" TYPE=text SIZE=5>"
         "</TD></TR><TR width=100%><TD width=1><INPUT NAME=\"dat_2\" TYPE=text SIZE=43></TD><TD></TD></TR>"
         "</TABLE></TD></TR></TABLE></TD></TR>"
         "<TR width=100% height=5%><TD><CENTER><INPUT name=podrobne type=checkbox ><FONT SIZE=\"1\">podrobný "
         "výpis priebehu</CENTER></FONT></TD></TR>" +
         param_buttons(false)},
    {"start: summary with escaped values, labels as stored, detailed listing",
     [](InstallerState& s, PageInputs& in) {
       // The summary escapes the paths, the login and the listing file, but not the process name
       // or the input labels. The third input has no stored value and is left out of the list.
       s.application_mode = 11;
       s.installations = {{"Modul <b>A</b>", "", "", ""}};
       s.installation_number = 1;
       s.show_install_path = 2;
       s.install_path = "C:\\Čeľ";
       s.show_server_path = 2;
       s.server_path = "S";
       s.show_config_path = 2;
       s.config_path = "C";
       s.show_sql = 2;
       s.sql_server = "Q";
       s.sql_user = "U";
       s.sql_password = "ab<cd";
       s.show_listing_file = 1;
       s.listing_file_path = "L&";
       s.config_inputs = {{"", 0, "1"}, {"", 0, "x\"y"}};
       in.config_inputs = {{"Počet <i>ks</i>", 1}, {"Meno", 3}, {"Tretí", 3}};
     },
     4,
     kStartHead + "Proces: Modul <b>A</b><P>Umiestnenie: C:\\Čeľ<P>Sieťová cesta k jadru: S"
                  "<P>Sieťová cesta k súboru config: C<P>Názov SQL servera: Q<br>Meno admin. užívateľa SQL "
                  "servera: U<br>Heslo admin. užívateľa SQL servera: ab&lt;cd<P>Súbor na uloženie dát: L&amp;"
                  "<p>Počet <i>ks</i>: 1<br>Meno: x&quot;y<p>Bez podrobného výpisu priebehu" +
         start_buttons(true)},
    {"start in mode 20 has no back button",
     [](InstallerState& s, PageInputs&) {
       // With nothing else shown, only the detailed-listing line remains, and with detailed_log
       // set it reads as the "with listing" wording.
       s.application_mode = 20;
       s.detailed_log = true;
     },
     4, kStartHead + "<p>S podrobným výpisom priebehu" + start_buttons(false)},
    {"progress shows the progress text as text, file names with markup included",
     [](InstallerState& s, PageInputs&) { s.progress_text = "Kopírujem <img src=x onerror=\"a()\"> & <b>"; }, 5,
     kTitle + "<FONT SIZE=\"3\"><CENTER>PRIEBEH</CENTER></FONT></TD></TR><TR height=60%><TD TR VALIGN=CENTER>"
              "<FONT SIZE=\"1\">Kopírujem &lt;img src=x onerror=&quot;a()&quot;&gt; &amp; &lt;b&gt;</FONT></TD></TR>"
              "<TR width=100% height=20%><TD></TD></TR></TABLE>"},
    {"error result", [](InstallerState&, PageInputs&) {}, 6,
     kResult +
         "<FONT SIZE=\"1\">V procese sa vyskytla chyba doporučujeme ho raz zopakovať a ak sa znova nepodarí "
         "obráťte sa na dodávateľa produktu.</FONT></TD></TR><TR width=100%><TD>" + kTable + "<TR><TD width=50%>" +
         btn("Ukonč") + "</TD></TR></TABLE></TD></TR></TABLE>"},
    {"success result in mode 10 offers the choice again",
     [](InstallerState& s, PageInputs&) { s.application_mode = 10; }, 7,
     kResult + "<FONT SIZE=\"1\">Gratulujeme všetko prebehlo v poriadku.</FONT></TD></TR><TR><TD>" + kTable +
         "<TR width=100% height=50%><TD>" + btn("Na výber") + "</TD><TD>" + btn("Ukonč") +
         "</TD></TR></TABLE></TD></TR></TABLE>"},
    {"success result in mode 11 only closes", [](InstallerState& s, PageInputs&) { s.application_mode = 11; }, 7,
     kResult + "<FONT SIZE=\"1\">Gratulujeme všetko prebehlo v poriadku.</FONT></TD></TR><TR><TD>" + btn("Ukonč") +
         "</TD></TR></TABLE>"},
    {"a number outside the pages has an empty form", [](InstallerState&, PageInputs&) {}, 9, ""},
};

TEST(WizardPages, EachPageByteForByte) {
  for (const PageCase& c : kCases) {
    // A fresh state and inputs per case keep one case's setup from leaking into the next.
    // form_method "get" must come out as METHOD=get.
    InstallerState state;
    state.form_method = "get";
    PageInputs inputs;
    c.setup(state, inputs);
    EXPECT_EQ(page_frame_html(state, c.page, inputs), frame(c.page, "get", c.body)) << c.name;
  }
}

// The file number is put into both frame sources as it stands, and the picture path has its quote
// escaped inside SRC.
TEST(WizardPages, FramesetAndPictureFrame) {
  EXPECT_EQ(frameset_html("12"),
            "<HTML><FRAMESET COLS=\"130,*\"><FRAME SRC=\"instalo.lk~12\"  NAME=\"obrazok\" NORESIZE NOSCROLL>"
            "<FRAME SRC=\"instalt.lk~12\"  NAME=\"popis\" NORESIZE NOSCROLL></FRAMESET></HTML>\r\n");
  EXPECT_EQ(picture_frame_html("/p/a\"b.png"),
            "<body style=\"margin:0 0 0 0\" noscroll><HTML><BODY BGCOLOR=\"white\"><IMG SRC=\"/p/a&quot;b.png\">"
            "</BODY></HTML>\r\n");
}

}  // namespace
}  // namespace parelia
