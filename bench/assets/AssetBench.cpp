// The downloaded bundles off screen:
// - the download pipeline (HEAD sizes, 16 GETs into .part files written and hashed on the
//   client's file threads, flushed, verified, renamed and the folder flushed there, the
//   record saved on the pumping thread for the bundles landed since its last pass) over
//   64 MiB from an in-process quorbit-server on the loopback, against plain in-memory GETs
//   of the same 64 MiB from the same server (goal: at least 0.7 of their throughput, a
//   time ratio of at most 1.43);
// - the first open of a story background from its built bundle (read, hash, decrypt,
//   decode, texture) against the 16.7 ms of a frame (goal: at most 1 frame), beside the
//   same one-sprite atlas opened from plain files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchMain.h"
#include "core/Settings.h"
#include "data/LocalSaveData.h"
#include "data/assets/AssetArchive.h"
#include "data/assets/AssetBundleDownloader.h"
#include "data/assets/AssetNames.h"
#include "data/assets/AssetUtil.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/sdl/AtlasLoader.h"
#include "server/src/QuorbitServer.h"
#include "server/src/RequestLog.h"
#include "server/src/ServerConfig.h"
#include "server/src/SystemClock.h"
#include "services/assets/AssetBundleCache.h"
#include "services/assets/AssetBundleLoaders.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 16 bundles of 4,194,304 bytes make 67,108,864 bytes, the 64 MiB in two benchmark names. Changing
// either number means changing those names and the strings that refer to them at the end.
constexpr int kBundles = 16;
constexpr std::size_t kBundleBytes = 4 * 1024 * 1024;

// mkdtemp writes over the X's in place, so the pattern has to be a mutable string. The pointer it
// returns points into that string and is copied into the path before the string goes. Each call
// makes a new folder.
fs::path TempFolder(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(pattern.data());
}

// A quorbit-server in this process with 16 bundles of 4 MiB under /quorbit-assets/.
struct Server {
    fs::path folder = TempFolder("quorbit-bench-pipeline");
    quorbit::server::SystemClock clock;
    quorbit::server::RequestLog log{nullptr};
    std::unique_ptr<quorbit::server::QuorbitServer> server;
    std::thread thread;
    std::string base;
    std::vector<quorbit::DownloadAssetBundleInfo> list;

    // Everything the server reads is on disk before it is built. Settings are loaded before the
    // config is taken from them, and the port is bound before the thread starts.
    Server() {
        fs::create_directories(folder / "assets");
        for (int i = 0; i < kBundles; ++i) {
            const std::string name = "bench_bundle_" + std::to_string(i);
            quorbit::AssetArchive inner(name);
            quorbit::Bytes payload(kBundleBytes);
            // The byte at b is (b * 131 + b / 4099 + i) mod 256: for bundle 0, b = 1 gives 131 and
            // b = 2 gives 262 - 256 = 6. Without the b / 4099 term the payload would repeat every
            // 256 bytes; i makes the payloads differ between bundles.
            for (std::size_t b = 0; b < payload.size(); ++b)
                payload[b] = static_cast<std::uint8_t>((b * 131 + b / 4099 + i) & 0xff);
            inner.Add(name + ".wav", std::move(payload));
            // The hash and the listed size are those of the built file, the bytes that travel, and
            // not of the payload inside it.
            const quorbit::Bytes file = quorbit::AssetBundleFile::Build(inner);
            const std::string hash = quorbit::AssetNames::Sha256Hex(file);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement. Its name, bundle name, dash, hash, is the one the plain GETs ask for.
            std::ofstream(folder / "assets" / (name + "-" + hash), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()),
                       static_cast<std::streamsize>(file.size()));
            list.push_back({quorbit::AssetNames::MakeListKey(name, hash),
                            static_cast<std::int64_t>(file.size()), name, hash});
        }
        quorbit::Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        const auto config =
            quorbit::server::ServerConfig::FromSettings(quorbit::Settings::Instance());
        quorbit::server::ServerOptions options;
        options.port = 0;
        options.root = fs::path(QUORBIT_SOURCE_DIR) / "server" / "site";
        options.databasePath = (folder / "bench.sqlite3").string();
        options.assetsRoot = folder / "assets";
        server = std::make_unique<quorbit::server::QuorbitServer>(options, config, clock, log);
        // With port 0 in the options the real port is known only from Bind, so the base URL is put
        // together here, before any client can use it.
        base = "http://127.0.0.1:" + std::to_string(server->Bind()) + "/quorbit-assets/";
        thread = std::thread([this] { server->Run(); });
    }
    // Stop comes first so that Run can return and the join can end; a thread still joinable at its
    // destruction would terminate the process. The server goes before the folder that holds its
    // database and assets, and a failed removal is ignored through the error code.
    ~Server() {
        server->Stop();
        thread.join();
        server.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// Built on the first call and kept until the process exits. Both download benchmarks call it
// before their loops, so making and hashing the bundles is in neither time.
Server& Shared() {
    static Server server;
    return server;
}

// Runs the client's completions (and the downloader's progress) until `done`, at most 60 s.
bool Pump(engine::HttpClient& client, const std::function<bool()>& done,
          quorbit::AssetBundleDownloader* downloader = nullptr) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    // Callbacks run on this thread inside DispatchCompleted, so what they change needs no lock.
    // The pause keeps the loop from spinning, at a cost of at least 200 microseconds a pass in
    // both download benchmarks.
    while (!done() && Clock::now() < deadline) {
        client.DispatchCompleted();
        if (downloader)
            downloader->Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Asked once more, so a completion handled in the last pass counts even if the deadline went
    // by during it.
    return done();
}

void BM_AssetPipeline64MiB(benchmark::State& state) {
    Server& server = Shared();
    engine::Log::SetEchoToStderr(false);
    for (auto _ : state) {
        // A new folder and a reset record for each iteration, before the clock starts; otherwise
        // an iteration could find the bundles of the one before already there.
        const fs::path data = TempFolder("quorbit-bench-pipeline-data");
        quorbit::LocalSaveData::Configure(data.string());
        quorbit::UserAssetBundleData::ResetInstance();
        const auto start = Clock::now();
        bool ok = false;
        {
            // Both objects end with this block, before the clock is read, so their teardown is
            // part of the measured time. The downloader, declared later, goes before the client it
            // was given.
            engine::HttpClient client;
            quorbit::AssetBundleDownloader downloader(client, server.base);
            // Empty means still running, true means success and false means failure. Pump
            // therefore waits for a value of either kind, and the value is looked at afterwards.
            std::optional<bool> sizes;
            std::optional<bool> download;
            downloader.FetchDownloadTotalSize(
                server.list, [&](std::uint64_t) { sizes = true; }, [&] { sizes = false; });
            // The download starts only once the sizes have arrived. A timeout or a failure here
            // leaves ok false, and the iteration ends in the error below.
            if (Pump(client, [&] { return sizes.has_value(); }) && *sizes) {
                downloader.DownloadRequiredAssetBundle(
                    1, [&] { download = true; }, [&] { download = false; }, [](std::uint64_t) {});
                ok = Pump(
                         client, [&] { return download.has_value(); }, &downloader) &&
                     *download;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // Read before the record is reset. An iteration passes only if the success callback came
        // and all 16 bundles were recorded.
        const std::size_t recorded =
            quorbit::UserAssetBundleData::Instance().DownloadedAssetBundles().size();
        quorbit::UserAssetBundleData::ResetInstance();
        std::error_code ec;
        fs::remove_all(data, ec);
        if (!ok || recorded != static_cast<std::size_t>(kBundles)) {
            state.SkipWithError("the download failed");
            return;
        }
    }
    // Counts payload bytes only, without what the archive adds: 5 iterations give 335,544,320. The
    // cast comes first so that the product is worked out in 64 bits.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBundles *
                            static_cast<std::int64_t>(kBundleBytes));
}
BENCHMARK(BM_AssetPipeline64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The baseline: all 16 requests are started at once and their bodies are only counted, with no
// hashing or files on the client's side.
void BM_PlainGet64MiB(benchmark::State& state) {
    Server& server = Shared();
    for (auto _ : state) {
        const auto start = Clock::now();
        engine::HttpClient client;
        int done = 0;
        std::size_t bytes = 0;
        for (const auto& info : server.list) {
            engine::HttpRequest request;
            request.url = server.base + info.AssetBundleName + "-" + info.AssetHash;
            client.Start(std::move(request), [&](engine::HttpResponse response) {
                ++done;
                bytes += response.body.size();
            });
        }
        const bool ok = Pump(client, [&] { return done == kBundles; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // Every response raises done whatever it holds, so the byte total is what tells short
        // error replies from bundles. The test is "less than" because each body is a whole built
        // file, not just its payload.
        if (!ok || bytes < kBundles * kBundleBytes) {
            state.SkipWithError("the GETs failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBundles *
                            static_cast<std::int64_t>(kBundleBytes));
}
BENCHMARK(BM_PlainGet64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The built bundle of story background 1, installed into a data folder of its own as a
// download leaves it, on a software renderer.
struct Background {
    fs::path data = TempFolder("quorbit-bench-background");
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool ok = false;

    Background() {
        // SDL picks its video driver during SDL_Init, so the variable has to be set before it. The
        // renderer draws into the surface in memory and needs no window.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        quorbit::Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        quorbit::LocalSaveData::Configure(data.string());
        quorbit::UserAssetBundleData::ResetInstance();
        const fs::path built = fs::path(QUORBIT_BINARY_DIR) / "server-assets";
        std::ifstream in(built / "asset_list.json");
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        try {
            // Entries whose key does not parse, or that name another bundle, are passed over. If
            // none matches, ok stays false and the first-open benchmark is skipped with an error.
            for (const auto& value : quorbit::AssetUtil::ParseAssetList(text).values) {
                const auto key = quorbit::AssetNames::ParseListKey(value.key);
                if (!key || key->name != "story_bg_1")
                    continue;
                // The copy throws on failure, so the bundle is recorded, and ok set, only once its
                // file is in place.
                fs::copy_file(
                    built / (key->name + "-" + key->hash),
                    quorbit::UserAssetBundleData::GetOrCreateSavePath(key->name, key->hash),
                    fs::copy_options::overwrite_existing);
                quorbit::UserAssetBundleData::Instance().AddDownloadedAssetBundle(key->name,
                                                                                  key->hash);
                ok = true;
            }
        } catch (const std::exception&) {
            ok = false;
        }
    }
    // The cache and the record are left to the end of the process (their own statics
    // may be gone by now); the sprites taken from the cache are gone with their benchmarks.
    ~Background() {
        // The renderer draws into the surface, so it is destroyed first, and SDL is shut down
        // after both.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
};

// Construction points the process-wide save folder and record at its own data folder, as each
// pipeline iteration does with another. It is therefore built on first use, after the pipeline
// benchmark in registration order.
Background& SharedBackground() {
    static Background background;
    return background;
}

void BM_StoryBackgroundFirstOpen(benchmark::State& state) {
    Background& background = SharedBackground();
    if (!background.ok) {
        state.SkipWithError("no built bundle story_bg_1 (build quorbit_bundles)");
        return;
    }
    // The timing is not paused, so emptying the cache and releasing the previous sprite count in
    // each open.
    for (auto _ : state) {
        // Each open is a first one: the cache forgets the bundle, the sprite goes.
        quorbit::AssetBundleCache::Instance().RemoveLoadedAssetBundles();
        const auto sprite =
            quorbit::AssetBundleSpriteLoader::LoadSprite("story_bg_1", background.renderer);
        if (!sprite || !sprite->texture) {
            state.SkipWithError("the background did not open");
            return;
        }
        benchmark::DoNotOptimize(sprite->texture.get());
    }
}
BENCHMARK(BM_StoryBackgroundFirstOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Takes only the renderer from the shared background, so it does not look at ok and needs no
// installed bundle. The loader is made once, outside the timing.
void BM_StoryBackgroundFromAtlasFiles(benchmark::State& state) {
    Background& background = SharedBackground();
    const engine::AtlasLoader loader(background.renderer,
                                     std::string(QUORBIT_BINARY_DIR) + "/bundle-src/story_bg");
    for (auto _ : state) {
        const auto atlas = loader.Load("story_bg_1");
        const auto sprite = atlas->GetSprite("story_bg_1");
        if (!sprite || !sprite->texture) {
            state.SkipWithError("the atlas did not open");
            return;
        }
        benchmark::DoNotOptimize(sprite->texture.get());
    }
}
BENCHMARK(BM_StoryBackgroundFromAtlasFiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The initialiser runs before main, so the comparisons are known before any benchmark starts. The
// names are plain strings and have to match the benchmark functions exactly. Both downloads move
// the same payload, so a throughput of 0.7 is a time ratio of 1 / 0.7, about 1.43: 100 ms of plain
// GETs allows 143 ms.
const bool registered = [] {
    quorbit::bench::CompareWithFloor("BM_AssetPipeline64MiB", "BM_PlainGet64MiB",
                                     "<= 1.43 (throughput >= 0.7 of plain GETs)");
    quorbit::bench::CompareWithBudget("BM_StoryBackgroundFirstOpen", 1000.0 / 60.0, "<= 1");
    quorbit::bench::CompareWithFloor("BM_StoryBackgroundFirstOpen",
                                     "BM_StoryBackgroundFromAtlasFiles",
                                     "beside the same atlas from plain files");
    return true;
}();

}  // namespace
