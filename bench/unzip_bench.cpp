// Decoding speed of each method, in memory, on text-like and binary-like
// data of a few megabytes (bytes per second of decoded output).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "lib/unzip.h"
#include "lib/unzip_memory_files.h"
#include "lib/zip_write_archive.h"
#include "support/fake_ui.h"

namespace {

using parelia::zip::PackMethod;

// Builds at least 4 MiB (4u << 20 bytes) from the fixed seed 3, so every run and every method
// decodes identical input; text mode makes ';'-separated lines of a number and two of the words.
std::string sample(bool text) {
  std::mt19937 random(3);
  std::string out;
  const char* words[] = {"faktura", "sklad", "cena", "zakaznik", "polozka", "datum", "platba"};
  while (out.size() < (4u << 20)) {
    if (text) {
      out += std::to_string(random() % 100000) + ";" + words[random() % 7] + ";" +
             words[random() % 7] + "\r\n";
    } else {
      const std::uint32_t v = random();
      // One to four bytes of the draw ((v & 3) + 1), then v % 13 copies (0 to 12) of byte v >> 8,
      // mixing noise with short repeats.
      out.append(reinterpret_cast<const char*>(&v), (v & 3) + 1);
      out.append(v % 13, static_cast<char>(v >> 8));
    }
  }
  return out;
}

// The archive is built once; each iteration extracts entry "f" from /a.zip into /out, and a failed
// Extract or an output size differing from the input marks the run as failed.
void extract(benchmark::State& state, PackMethod method, bool text) {
  const std::string content = sample(text);
  parelia::testing::MemoryFiles files;
  files.add_file("/a.zip", parelia::zip::build_archive({{"f", content, 0}}, method));
  parelia::testing::FakeUi ui;
  parelia::TUnZip unzip(files, ui);
  unzip.ArcName = "/a.zip";
  unzip.ExtrPath = "/out";
  for (auto _ : state) {
    if (!unzip.Extract() || files.files["/out/f"].size() != content.size())
      state.SkipWithError("extraction failed");
  }
  // Throughput counts decoded bytes, e.g. 10 iterations of 4 MiB report 40 MiB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}

BENCHMARK_CAPTURE(extract, stored_text, PackMethod::stored, true);
BENCHMARK_CAPTURE(extract, shrunk_text, PackMethod::shrink, true);
BENCHMARK_CAPTURE(extract, shrunk_binary, PackMethod::shrink, false);
BENCHMARK_CAPTURE(extract, imploded_text, PackMethod::implode, true);
BENCHMARK_CAPTURE(extract, imploded_binary, PackMethod::implode, false);

}  // namespace

BENCHMARK_MAIN();
