// What crafted input takes in memory: an archive whose manifest is 16 MiB of brackets (8 Mi '[' then as many ']'),
// and an update installer whose body never ends, downloaded from a loopback server up to the 512 MiB limit.

#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/web/updater.hpp>

#include "corvel-core/tests/testing/loopback_server.hpp"
#include "corvel-core/tests/testing/minisign_signer.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"
#include "corvel-core/tests/testing/zip_archives.hpp"
#include "resident_size.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// The archive is built once, before the loop, so each pass times only the preview. The expected
// outcome is a refusal: a preview that yields a value marks the run as an error.
void BM_preview_manifest_of_brackets(benchmark::State& state)
{
    corvel_core::testing::TempDir temp;
    const corvel_core::AppPaths paths{temp.make_dir("data"), temp.make_dir("root")};
    const auto archive = temp.path() / "brackets.zip";
    // 8 << 20 is 8,388,608, so the entry is 16,777,216 characters long. The brackets balance,
    // which leaves nesting depth as the difficulty rather than broken syntax.
    const std::size_t half = std::size_t{8} << 20;
    corvel_core::testing::write_zip(archive, {{"manifest.json", std::string(half, '[') + std::string(half, ']')}});
    // Declared after the archive is written, because its constructor resets the peak and building
    // the 16 MiB text would otherwise count. Its destructor fills the counters once the loop is
    // over.
    const corvel_bench::ResidentSize memory(state);
    for (auto _ : state) {
        if (corvel_core::preview_import(paths, archive))
            state.SkipWithError("the manifest was taken");
    }
}
BENCHMARK(BM_preview_manifest_of_brackets)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_endless_installer_download(benchmark::State& state)
{
    corvel_core::testing::LoopbackServer server;
    server.server().Get("/endless.exe", [](const httplib::Request&, httplib::Response& response) {
        // The provider never calls the sink's done(), so the body has no end, and chunked encoding
        // announces no length up front. The client has to count what arrives: 512 MiB is 8,192
        // parts of 64 KiB.
        response.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
            static const std::string part(64 * 1024, 'z');
            return sink.write(part.data(), part.size()); // false once the client has gone
        });
    });
    const auto keys = corvel_core::testing::make_minisign_keys();
    const corvel_core::UpdateRecord record{
        "0.8.2", "", server.url() + "/endless.exe",
        corvel_core::testing::minisign_signature_file(keys, {}, "file:CorvelSetup-0.8.2-x86_64.exe"),
        *corvel_core::parse_minisign_public_key(corvel_core::testing::minisign_public_key_file(keys))};
    corvel_core::testing::TempDir temp;
    const corvel_bench::ResidentSize memory(state);
    for (auto _ : state) {
        // The callback ignores the path it is given and reports success, so nothing is launched
        // even if the download were accepted.
        const auto installed = corvel_core::install_update(
            record, temp.path(), [](const std::filesystem::path&) { return corvel_core::Result<void>{}; });
        // Any other failure counts as an error too, such as a refused connection or signature,
        // since it would end the run before the limit was reached. error() is read only when there
        // is no value.
        if (installed || !installed.error().contains("larger than the limit"))
            state.SkipWithError("the download did not stop at its limit");
    }
}
BENCHMARK(BM_endless_installer_download)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
