// The time to build one wizard page: the page text and its two files
// written in the workspace, as every page change and progress line does.
#include <benchmark/benchmark.h>

#include "lib/ini_file.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "wizard/wizard_page_builder.h"

namespace {

using namespace parelia;

// Members are built in declaration order, so files is rooted in the already made dir and pages
// binds the state and files above it; the constructor then fills the state so that every page has
// content.
struct Workspace {
  testing::TempDir dir;
  testing::TestFiles files{dir / "tmp/"};
  InstallerState state;
  WizardPageBuilder pages{state, files};

  Workspace() {
    dir.write("tmp/.keep", "");
    // Ten inputs declared by KDEDIT=10, each with a KE_NAZ_ name and a KE_TYP_ value 1 + i % 5,
    // which cycles 2, 3, 4, 5, 1.
    std::string ini = "[INSTAL_1]\r\nKDEDIT=10\r\n";
    for (int i = 1; i <= 10; ++i)
      ini += "KE_NAZ_" + std::to_string(i) + "=Vstup " + std::to_string(i) + "\r\nKE_TYP_" + std::to_string(i) +
             "=" + std::to_string(1 + i % 5) + "\r\n";
    dir.write("prog/instalator.INI", ini);
    state.definition_file = std::make_unique<IniFile>(files, dir / "prog/instalator.INI");
    state.definition_file_open = true;
    state.temp_dir = dir / "tmp/";
    state.page_file_number = "1";
    state.installer_dir = dir / "prog/";
    state.application_mode = 10;
    state.software_name = "Parelia";
    state.software_description = "Vitajte v inštalácii systému <b>Parelia</b>.";
    for (int n = 1; n <= 20; ++n)
      state.installations.push_back({"Inštalácia " + std::to_string(n), "Poznámka", "Parametre", ""});
    state.installation_number = 1;
    state.show_install_path = state.show_server_path = state.show_config_path = state.show_sql = 2;
    state.show_listing_file = 1;
    state.install_path = "C:\\Parelia\\";
    // Quotes, an ampersand and angle brackets give the page writer characters that are special in
    // HTML.
    state.sql_password = "tajné \"heslo\" <&>";
    for (int i = 1; i <= 10; ++i) state.config_inputs.push_back({"", 1, "hodnota " + std::to_string(i)});
    state.progress_text = "Kopírujem súbor C:\\Parelia\\modul.exe";
  }
};

void BuildPage(benchmark::State& run) {
  Workspace w;
  const auto page = static_cast<std::uint8_t>(run.range(0));
  // The workspace is built outside the timed loop, so only write_page is timed; DoNotOptimize
  // keeps its result from being dropped.
  for (auto _ : run) benchmark::DoNotOptimize(w.pages.write_page(page));
}
// One case per page number, 1 through 7.
BENCHMARK(BuildPage)->DenseRange(1, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
