// Language files in the working folder's "Language" folder replacing the
// user-interface layer's texts.
#include <gtest/gtest.h>

#include <stdexcept>

#include "lib/tbs_core_polyglot.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace parelia {
namespace {

using testing::TempDir;
using testing::TestFiles;

// Fixture: a temporary folder with a TestFiles over its tmp/ subfolder, and the Language/ path
// handed to the polyglot; `file` writes one language file there.
struct Languages {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  std::string folder = dir / "Language/";
  void file(const std::string& name, const std::string& content) { dir.write("Language/" + name, content); }
};

// With no files the current language is empty, `text` returns its fallback, and `ui_text` gives
// the built-in Slovak text.
TEST(TbsCorePolyglot, WithoutLanguageFilesEveryTextIsBuiltIn) {
  Languages l;
  TbsCorePolyglot polyglot(l.files, l.folder);
  EXPECT_EQ(polyglot.current_language(), "");
  EXPECT_EQ(ui_text(UiText::yes), "Áno");
  EXPECT_EQ(polyglot.text(1002, "Áno"), "Áno");
}

// English is chosen whatever the case of its file name. `languages` lists file names without
// extension as spelled on disk. Keys are read as identifier, '_' and name, with blanks around the
// identifier dropped. The first key of an identifier wins, values go through quoted-value
// decoding, and an identifier with no key keeps its built-in text.
TEST(TbsCorePolyglot, EnglishWinsWhateverItsLettersAndIsOpenedByItsRealName) {
  Languages l;
  l.file("German.lng", "[ResourceStrings]\r\n1002_Yes='Ja'\r\n");
  l.file("ENGLISH.LNG", "[ResourceStrings]\r\n1001_Ok='Okay'\r\n 1002 _Yes='Yes'\r\n1002_Again='Twice'\r\n"
                        "1003_No=x\r\n");
  TbsCorePolyglot polyglot(l.files, l.folder);
  EXPECT_EQ(polyglot.languages(), (std::vector<std::string>{"ENGLISH", "German"}));
  EXPECT_EQ(polyglot.current_language(), "English");
  EXPECT_EQ(ui_text(UiText::yes), "Yes");  // the first key of an identifier
  EXPECT_EQ(ui_text(UiText::ok), "Okay");
  EXPECT_EQ(ui_text(UiText::no), "");  // a value that decodes to nothing
  EXPECT_EQ(ui_text(UiText::help), "Návod");  // no key: the built-in text
}

TEST(TbsCorePolyglot, TheFirstLanguageInOrderWithoutEnglish) {
  Languages l;
  l.file("slovak.lng", "[ResourceStrings]\r\n1002_Yes='Hej'\r\n");
  l.file("German.lng", "[ResourceStrings]\r\n1002_Yes='Ja'\r\n");
  TbsCorePolyglot polyglot(l.files, l.folder);
  EXPECT_EQ(polyglot.current_language(), "German");
  EXPECT_EQ(ui_text(UiText::yes), "Ja");
  // The name matches without case and is kept as given, as the next check shows.
  polyglot.select_language("SLOVAK");
  EXPECT_EQ(ui_text(UiText::yes), "Hej");
  polyglot.select_language("French");  // not in the folder: nothing changes
  EXPECT_EQ(polyglot.current_language(), "SLOVAK");
}

// A second instance while one lives throws logic_error with this fixed message, and the static
// accessor still returns the first.
TEST(TbsCorePolyglot, OnlyOneAtATime) {
  Languages l;
  TbsCorePolyglot first(l.files, l.folder);
  try {
    TbsCorePolyglot second(l.files, l.folder);
    // Reached only if the constructor did not throw.
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Core Multi Lang is single instance class. Please use GetCorePolyglot class function to obtain an "
              "instance.");
  }
  EXPECT_EQ(TbsCorePolyglot::GetCorePolyglot(), &first);
}

}  // namespace
}  // namespace parelia
