#include "data/master/MasterData.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "data/json/JsonConvert.h"
#include "data/json/JsonFieldNames.h"
#include "data/json/JsonTokenReader.h"
#include "data/master/MasterDataValidator.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "data/text/LocalizedStringData.h"

namespace quorbit {
namespace {

std::unique_ptr<MasterData>& Slot() {
    static std::unique_ptr<MasterData> instance;
    return instance;
}

template <class T>
const std::vector<std::string>& ColumnsOf() {
    static const std::vector<std::string> names = JsonFieldNames::Of<T>();
    return names;
}

// The rows of a parsed file, checking every row's columns against T's: an unknown or
// missing column is an error, because a misspelt column would silently read as 0.
template <class T>
std::vector<T> RowsOf(const std::string& where, const rapidjson::Document& document,
                      ValidationReport& report, std::vector<int>* positions);

// The rows of a file's parse events, made in one pass when every row reads straight (see
// JsonTokenReader); false, with nothing added, when one does not.
template <class T>
bool RowsFromTokens(const JsonTokens& tokens, std::vector<T>& rows, std::vector<int>* positions) {
    JsonTokenReader reader(tokens);
    const JsonTokens::Token* list = reader.Next();
    if (!list || list->kind != JsonTokens::Kind::StartArray)
        return false;
    const std::size_t rowsBefore = rows.size();
    const std::size_t positionsBefore = positions ? positions->size() : 0;
    rows.reserve(rowsBefore + list->count);
    if (positions)
        positions->reserve(positionsBefore + list->count);
    for (std::uint32_t i = 0; i < list->count && !reader.Failed(); ++i) {
        reader.Read(rows.emplace_back());
        if (positions)
            positions->push_back(static_cast<int>(i) + 1);
    }
    const JsonTokens::Token* end = reader.Next();
    if (reader.Failed() || !end || end->kind != JsonTokens::Kind::EndArray || !reader.AtEnd()) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(rowsBefore), rows.end());
        if (positions)
            positions->resize(positionsBefore);
        return false;
    }
    return true;
}

// Reads one file of rows of T (see RowsOf): straight from the parse's events when every
// row reads straight, otherwise (and always for RowReading::Document) through a document,
// whose reading names every problem. The text is then parsed in place (and so changed).
template <class T>
std::vector<T> ReadRows(const std::string& where, std::string& text, ValidationReport& report,
                        std::vector<int>* positions,
                        MasterData::RowReading reading = MasterData::RowReading::ParseEvents,
                        std::size_t* throughDocument = nullptr) {
    if (reading == MasterData::RowReading::ParseEvents) {
        JsonTokens tokens;
        std::vector<T> rows;
        if (JsonParser::ParseToTokens(tokens, text) && RowsFromTokens(tokens, rows, positions))
            return rows;
        if (throughDocument)
            ++*throughDocument;
    }
    rapidjson::Document document;
    try {
        document = JsonConvert::ParseInPlace(text);
    } catch (const JsonError& e) {
        report.AddFileIssue(where, e.Problem());
        return {};
    }
    return RowsOf<T>(where, document, report, positions);
}

// The rows of a file made ahead on a prefetch thread, as a list of rows of its table's type
// (null when they do not read straight from the parse's events).
template <class T>
std::shared_ptr<void> MakeRowsAhead(JsonTokens& tokens, std::vector<int>& positions) {
    auto rows = std::make_shared<std::vector<T>>();
    if (!RowsFromTokens(tokens, *rows, &positions))
        return nullptr;
    return rows;
}

template <class T>
std::vector<T> RowsOf(const std::string& where, const rapidjson::Document& document,
                      ValidationReport& report, std::vector<int>* positions) {
    std::vector<T> rows;
    if (!document.IsArray()) {
        report.AddFileIssue(where, "must be a JSON array of rows");
        return rows;
    }
    const auto& columns = ColumnsOf<T>();
    rows.reserve(document.Size());
    if (positions)
        positions->reserve(positions->size() + document.Size());
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        const rapidjson::Value& element = document[i];
        if (!element.IsObject()) {
            report.Add({where, position, std::nullopt, "", "row must be an object"});
            continue;
        }
        std::optional<std::int32_t> id;
        if (const auto it = element.FindMember("id");
            it != element.MemberEnd() && it->value.IsInt()) {
            id = it->value.GetInt();
        }
        bool bad = false;
        // Rows written by the tools hold every column in declaration order: one pass.
        bool inOrder = element.MemberCount() == columns.size();
        if (inOrder) {
            std::size_t k = 0;
            for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m, ++k) {
                if (std::string_view(m->name.GetString(), m->name.GetStringLength()) !=
                    columns[k]) {
                    inOrder = false;
                    break;
                }
            }
        }
        if (!inOrder) {
            std::set<std::string_view> seen;
            for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m) {
                const std::string_view name(m->name.GetString(), m->name.GetStringLength());
                if (!seen.insert(name).second) {
                    report.Add({where, position, id, std::string(name), "column appears twice"});
                    bad = true;
                } else if (std::find(columns.begin(), columns.end(), name) == columns.end()) {
                    report.Add({where, position, id, std::string(name), "unknown column"});
                    bad = true;
                }
            }
            for (const auto& column : columns) {
                if (!seen.count(column)) {
                    report.Add({where, position, id, column, "missing column"});
                    bad = true;
                }
            }
        }
        T row{};
        try {
            JsonConvert::Read(element, row);
        } catch (const JsonError& e) {
            const auto& path = e.Path();
            std::string detail = e.Problem();
            if (path.size() > 1) {
                std::string rest;
                for (std::size_t k = 1; k < path.size(); ++k)
                    rest += (k > 1 ? "." : "") + path[k];
                detail = "entry " + rest + ": " + detail;
            }
            report.Add({where, position, id, path.empty() ? "" : path[0], detail});
            bad = true;
        }
        if (bad)
            continue;
        rows.push_back(std::move(row));
        if (positions)
            positions->push_back(position);
    }
    return rows;
}

// The text files have keys, not ids: each key once, both languages present. Returns
// the number of keys. (Rows of texts or of views of them.)
template <class Row>
std::size_t CheckTextRows(const std::string& where, const std::vector<Row>& rows,
                          const std::vector<int>& positions, ValidationReport& report) {
    std::unordered_set<std::string_view> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (!row.key || row.key->empty())
            continue;
        const bool ja = row.ja && !row.ja->empty();
        const bool en = row.en && !row.en->empty();
        if (!keys.insert(std::string_view(*row.key)).second) {
            report.Add({where, positions[i], std::nullopt, "key",
                        "key '" + std::string(*row.key) + "' appears twice"});
        } else if (ja != en) {
            report.Add({where, positions[i], std::nullopt, ja ? "en" : "ja",
                        "key '" + std::string(*row.key) + "' has a text in only one language"});
        }
    }
    return keys.size();
}

}  // namespace

// A text file's rows seen as views, with what they point into.
struct ViewedTextRows {
    std::unique_ptr<char[]> text;            // the parsed copy, for rows made from its events
    std::vector<LocalizedStringData> owned;  // or the rows read through a document
    std::vector<LocalizedStringView> rows;
};

namespace {

std::shared_ptr<ViewedTextRows> ViewsOf(std::vector<LocalizedStringData> owned) {
    auto out = std::make_shared<ViewedTextRows>();
    out->owned = std::move(owned);
    out->rows.reserve(out->owned.size());
    auto view = [](const std::optional<std::string>& text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    for (const auto& row : out->owned)
        out->rows.push_back({view(row.key), view(row.ja), view(row.en)});
    return out;
}

// The views of a text file's parse events, keeping the parsed copy they point into; null
// when they do not read straight.
std::shared_ptr<ViewedTextRows> TextViewsOf(JsonTokens& tokens, std::vector<int>& positions) {
    auto out = std::make_shared<ViewedTextRows>();
    if (!RowsFromTokens(tokens, out->rows, &positions))
        return nullptr;
    out->text = tokens.TakeText();
    return out;
}

// The prefetch's maker of text rows (see MakeRowsAhead).
std::shared_ptr<void> MakeTextViewsAhead(JsonTokens& tokens, std::vector<int>& positions) {
    return TextViewsOf(tokens, positions);
}

std::size_t ReadAndIndexTexts(const std::string& where, const std::string& text,
                              ValidationReport& report) {
    std::vector<int> positions;
    std::string parsed = text;
    const auto rows = ReadRows<LocalizedStringData>(where, parsed, report, &positions);
    return CheckTextRows(where, rows, positions, report);
}

template <class T>
std::size_t ReadAndIndex(const std::string& where, const std::string& text,
                         ValidationReport& report) {
    std::vector<int> positions;
    std::string parsed = text;
    auto rows = ReadRows<T>(where, parsed, report, &positions);
    std::map<std::int32_t, int> seen;
    std::vector<T> unique;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto [at, inserted] = seen.emplace(rows[i].Key(), positions[i]);
        if (!inserted) {
            report.Add({where, positions[i], rows[i].Key(), "id",
                        "id already used by row " + std::to_string(at->second) + " of " + where});
            continue;
        }
        unique.push_back(std::move(rows[i]));
    }
    return static_cast<std::size_t>(Datatable<T>(std::move(unique)).Count());
}

}  // namespace

// The files of one load read, decrypted, parsed and made into rows side by side on a few
// threads. The rows are still taken in the files' order on the loading thread, which
// takes each file when it comes to it (waiting for it, or doing it itself when no thread
// has started it yet). A file whose rows do not read straight from its parse's events is
// parsed into a document instead, and the loading thread reads its rows from that, so the
// report lists its issues as a load on one thread does.
class MasterDataFilePrefetch {
    // The cores free for helpers now: those this process may run on (fewer than the
    // machine's under taskset or a container's limit), less those the machine's other
    // runnable tasks hold (/proc/loadavg's count of them, this thread among them). On a
    // busy machine a helper only takes turns with the loading thread, which then waits
    // for the files it holds: one thread alone was faster there (1.4 against 1.9-2.3 of
    // the plain parse with more runnable tasks than cores).
    static unsigned FreeCores() {
        cpu_set_t set;
        CPU_ZERO(&set);
        unsigned usable = std::thread::hardware_concurrency();
        if (sched_getaffinity(0, sizeof(set), &set) == 0)
            usable = static_cast<unsigned>(CPU_COUNT(&set));
        unsigned running = 0;
        if (const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC); fd >= 0) {
            char text[128] = {};
            const ssize_t n = ::read(fd, text, sizeof(text) - 1);
            ::close(fd);
            // "0.50 0.40 0.30 3/290 1234": runnable / all tasks.
            unsigned value = 0;
            if (n > 0 && std::sscanf(text, "%*s %*s %*s %u/", &value) == 1)
                running = value;
        }
        const unsigned others = running > 0 ? running - 1 : 0;
        const unsigned online = std::thread::hardware_concurrency();
        const unsigned idle = online > others ? online - others : 0;
        return std::min(usable, idle);
    }

public:
    // The rows of one file's parse events, as a list of rows of its table's type.
    using RowMaker = std::shared_ptr<void> (*)(JsonTokens&, std::vector<int>& positions);
    struct Order {
        std::string name;
        RowMaker make = nullptr;
    };
    struct File {
        std::string name;
        RowMaker make = nullptr;
        std::shared_ptr<void> rows;  // the rows made ahead, when they read straight
        std::vector<int> positions;  // their positions in the file
        std::string text;  // otherwise the plain text, which the document's strings point into
        rapidjson::Document document;  // and the parsed document
        bool readFailed = false;
        bool parseFailed = false;
        std::string problem;  // why it could not be read or parsed
        bool done = false;
        bool taken = false;  // by the loading thread (which alone looks at this)
    };

    MasterDataFilePrefetch(IMasterDataSource& source, std::vector<Order> order,
                           MasterData::RowReading reading)
        : _source(source), _reading(reading), _files(order.size()) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            _files[i].name = std::move(order[i].name);
            _files[i].make = order[i].make;
        }
        const unsigned cores = FreeCores();
        const unsigned helpers = std::min(3u, cores > 1 ? cores - 1 : 0u);
        for (unsigned i = 0; i < helpers && i < _files.size(); ++i)
            _threads.emplace_back([this] {
                // Each thread parses every file it does in the same room.
                JsonTokens tokens;
                while (RunNext(tokens)) {
                }
            });
    }
    ~MasterDataFilePrefetch() {
        // Files nobody took are still finished first: their threads read the source.
        _next = _files.size();
        for (auto& thread : _threads)
            thread.join();
    }
    MasterDataFilePrefetch(const MasterDataFilePrefetch&) = delete;
    MasterDataFilePrefetch& operator=(const MasterDataFilePrefetch&) = delete;

    // The file of that name for rows of that maker's type, read and parsed; nullptr when
    // it is not one of the list.
    File* Take(const std::string& name, RowMaker make) {
        File* file = nullptr;
        // A file listed twice is read twice, as a load one file after the other reads it.
        for (auto& f : _files) {
            if (!f.taken && f.make == make && f.name == name) {
                file = &f;
                f.taken = true;
                break;
            }
        }
        if (!file)
            return nullptr;
        for (;;) {
            {
                std::unique_lock lock(_mutex);
                if (file->done)
                    return file;
            }
            if (!RunNext(_loaderTokens))
                break;
        }
        std::unique_lock lock(_mutex);
        _finished.wait(lock, [&] { return file->done; });
        return file;
    }

private:
    // Does the next file nobody has started; false when every file is started.
    bool RunNext(JsonTokens& tokens) {
        const std::size_t i = _next++;
        if (i >= _files.size())
            return false;
        File& file = _files[i];
        try {
            file.text = _source.ReadText(file.name);
        } catch (const std::exception& e) {
            file.readFailed = true;
            file.problem = e.what();
        }
        if (!file.readFailed && _reading == MasterData::RowReading::ParseEvents && file.make) {
            try {
                if (JsonParser::ParseToTokens(tokens, file.text))
                    file.rows = file.make(tokens, file.positions);
            } catch (const std::exception&) {
                // Out of memory: the document's parse and reading below say so.
                file.rows.reset();
                file.positions.clear();
            }
            if (file.rows)
                std::string().swap(file.text);
        }
        if (!file.readFailed && !file.rows) {
            try {
                file.document = JsonConvert::ParseInPlace(file.text);
            } catch (const JsonError& e) {
                file.parseFailed = true;
                file.problem = e.Problem();
            } catch (const std::exception& e) {
                file.parseFailed = true;
                file.problem = e.what();
            }
        }
        {
            std::lock_guard lock(_mutex);
            file.done = true;
        }
        _finished.notify_all();
        return true;
    }

    IMasterDataSource& _source;
    const MasterData::RowReading _reading;
    std::vector<File> _files;
    JsonTokens _loaderTokens;  // for the files the loading thread does itself
    std::atomic<std::size_t> _next{0};
    std::mutex _mutex;
    std::condition_variable _finished;
    std::vector<std::thread> _threads;
};

namespace {

using TableReader = std::size_t (*)(const std::string&, const std::string&, ValidationReport&);

const std::vector<std::pair<std::string, TableReader>>& TableReaders() {
    static const std::vector<std::pair<std::string, TableReader>> readers = {
        {"text", &ReadAndIndexTexts},
        {"General", &ReadAndIndex<GeneralSettingData>},
        {"Item", &ReadAndIndex<ItemSettingData>},
        {"Monster", &ReadAndIndex<MonsterSettingData>},
        {"Equipment", &ReadAndIndex<EquipmentSettingData>},
        {"Personality", &ReadAndIndex<PersonalitySettingData>},
        {"Stage", &ReadAndIndex<StageSettingData>},
        {"Mission", &ReadAndIndex<MissionSettingData>},
        {"ExplorationRarity", &ReadAndIndex<ExplorationRaritySettingData>},
        {"LabShopItem", &ReadAndIndex<LabShopItemSettingData>},
        {"GachaEvent", &ReadAndIndex<GachaEventSettingData>},
        {"GachaReward", &ReadAndIndex<GachaRewardSettingData>},
        {"ChallengeMonster", &ReadAndIndex<ChallengeMonsterSettingData>},
        {"ChallengeFloor", &ReadAndIndex<ChallengeFloorSettingData>},
        {"ChallengeTradeShopItem", &ReadAndIndex<ChallengeTradeShopItemSettingData>},
        {"ChallengeAbility", &ReadAndIndex<ChallengeAbilitySettingData>},
        {"ChallengeBonus", &ReadAndIndex<ChallengeBonusSettingData>},
        {"Interior", &ReadAndIndex<InteriorSettingData>},
        {"ChallengePointRushLevel", &ReadAndIndex<ChallengePointRushLevelSettingData>},
        {"ChallengeContinuousEffectType", &ReadAndIndex<ChallengeContinuousEffectTypeSettingData>},
        {"story", &ReadAndIndex<StorySettingData>},
    };
    return readers;
}

}  // namespace

const std::vector<std::string>& MasterData::TableNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, reader] : TableReaders())
            out.push_back(name);
        return out;
    }();
    return names;
}

std::size_t MasterData::ReadTable(const std::string& table, const std::string& where,
                                  const std::string& text, ValidationReport& report) {
    for (const auto& [name, reader] : TableReaders()) {
        if (name == table)
            return reader(where, text, report);
    }
    throw std::out_of_range("no table " + table);
}

MasterDataException::MasterDataException(ValidationReport report)
    : DataException("The master data is broken:\n" + report.Summary()),
      _report(std::move(report)) {}

MasterData& MasterData::Instance() {
    if (!Slot())
        throw engine::InvalidOperationException("The master data has not been loaded");
    return *Slot();
}

bool MasterData::IsLoaded() {
    return Slot() != nullptr;
}

void MasterData::Reset() {
    Slot().reset();
}

void MasterData::Init(std::unique_ptr<IMasterDataSource> source) {
    ValidationReport report;
    auto loaded = Load(*source, report);
    if (!report.Ok())
        throw MasterDataException(std::move(report));
    loaded->_ownedSource = std::move(source);
    loaded->_source = loaded->_ownedSource.get();
    Slot() = std::move(loaded);
}

std::unique_ptr<MasterData> MasterData::Load(IMasterDataSource& source, ValidationReport& report) {
    return Load(source, report, RowReading::ParseEvents);
}

std::unique_ptr<MasterData> MasterData::Load(IMasterDataSource& source, ValidationReport& report,
                                             RowReading reading) {
    std::unique_ptr<MasterData> data(new MasterData());
    data->_source = &source;
    data->_reading = reading;
    try {
        data->_manifest = ContentManifest::Load(source);
    } catch (const std::exception& e) {
        report.AddFileIssue(source.Describe(ContentManifest::FileName), e.what());
        return data;
    }
    data->LoadAll(report);
    if (report.Ok())
        MasterDataValidator::Run(*data, report);
    return data;
}

template <class T>
bool MasterData::ReadFileRows(const std::string& file, const std::string& where,
                              ValidationReport& report, std::vector<int>* positions,
                              std::vector<T>& rows) {
    if (MasterDataFilePrefetch::File* ready =
            _prefetch ? _prefetch->Take(file, &MakeRowsAhead<T>) : nullptr) {
        if (ready->readFailed) {
            report.AddFileIssue(where, ready->problem);
            return false;
        }
        if (ready->rows) {
            rows = std::move(*static_cast<std::vector<T>*>(ready->rows.get()));
            if (positions)
                *positions = std::move(ready->positions);
            ready->rows.reset();
            return true;
        }
        if (_reading == RowReading::ParseEvents)
            ++_filesReadThroughDocument;
        if (ready->parseFailed)
            report.AddFileIssue(where, ready->problem);
        else
            rows = RowsOf<T>(where, ready->document, report, positions);
        // The file's text and document are not needed any more.
        ready->document = rapidjson::Document();
        std::string().swap(ready->text);
        return true;
    }
    std::string text;
    try {
        text = _source->ReadText(file);
    } catch (const std::exception& e) {
        report.AddFileIssue(where, e.what());
        return false;
    }
    rows = ReadRows<T>(where, text, report, positions, _reading, &_filesReadThroughDocument);
    return true;
}

template <class T>
Datatable<T> MasterData::LoadTable(const std::string& table, const std::vector<std::string>& files,
                                   ValidationReport& report) {
    std::vector<T> all;
    auto& origins = _origins[table];
    for (const auto& file : files) {
        const std::string where = _source->Describe(file);
        std::vector<int> positions;
        std::vector<T> rows;
        if (!ReadFileRows(file, where, report, &positions, rows))
            continue;
        const auto fileIndex = static_cast<std::uint32_t>(_originFiles.size());
        _originFiles.push_back(where);
        origins.reserve(origins.size() + rows.size());
        all.reserve(all.size() + rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::int32_t id = rows[i].Key();
            if (const auto [at, added] = origins.emplace(id, RowPlace{fileIndex, positions[i]});
                !added) {
                report.Add({where, positions[i], id, "id",
                            "id already used by row " + std::to_string(at->second.row) + " of " +
                                _originFiles[at->second.file]});
                continue;
            }
            all.push_back(std::move(rows[i]));
        }
    }
    return Datatable<T>(std::move(all));
}

bool MasterData::ReadTextRows(const std::string& file, const std::string& where,
                              ValidationReport& report, std::vector<int>& positions,
                              std::shared_ptr<ViewedTextRows>& rows) {
    if (MasterDataFilePrefetch::File* ready =
            _prefetch ? _prefetch->Take(file, &MakeTextViewsAhead) : nullptr) {
        if (ready->readFailed) {
            report.AddFileIssue(where, ready->problem);
            return false;
        }
        if (ready->rows) {
            rows = std::static_pointer_cast<ViewedTextRows>(std::move(ready->rows));
            positions = std::move(ready->positions);
            return true;
        }
        if (_reading == RowReading::ParseEvents)
            ++_filesReadThroughDocument;
        std::vector<LocalizedStringData> owned;
        if (ready->parseFailed)
            report.AddFileIssue(where, ready->problem);
        else
            owned = RowsOf<LocalizedStringData>(where, ready->document, report, &positions);
        ready->document = rapidjson::Document();
        std::string().swap(ready->text);
        rows = ViewsOf(std::move(owned));
        return true;
    }
    std::string text;
    try {
        text = _source->ReadText(file);
    } catch (const std::exception& e) {
        report.AddFileIssue(where, e.what());
        return false;
    }
    if (_reading == RowReading::ParseEvents) {
        JsonTokens tokens;
        if (JsonParser::ParseToTokens(tokens, text) && (rows = TextViewsOf(tokens, positions)))
            return true;
        ++_filesReadThroughDocument;
    }
    rows = ViewsOf(
        ReadRows<LocalizedStringData>(where, text, report, &positions, RowReading::Document));
    return true;
}

void MasterData::LoadTexts(ValidationReport& report) {
    std::vector<LocalizedString::ViewedFile> files;
    for (const auto& name : _manifest.texts) {
        const std::string relative = "text/" + name;
        const std::string where = _source->Describe(relative);
        std::vector<int> positions;
        std::shared_ptr<ViewedTextRows> rows;
        if (!ReadTextRows(relative, where, report, positions, rows))
            continue;
        CheckTextRows(where, rows->rows, positions, report);
        // A key twice in the file is in the report, and then no file is taken.
        files.push_back({where, std::move(rows->rows), rows});
    }
    if (!report.Ok())
        return;
    try {
        LocalizedString::Instance().Init(files);
    } catch (const std::exception& e) {
        report.AddFileIssue("text", e.what());
    }
}

void MasterData::ReloadTextSetting() {
    std::vector<LocalizedString::TextFile> files;
    for (const auto& name : _manifest.texts) {
        const std::string relative = "text/" + name;
        files.push_back({_source->Describe(relative), _source->ReadText(relative)});
    }
    LocalizedString::Instance().Init(files);
}

void MasterData::LoadAll(ValidationReport& report) {
    // Every file of the load, in the order the rows are made from them.
    std::unique_ptr<MasterDataFilePrefetch> prefetch;
    if (_source->PrepareConcurrentReads()) {
        std::vector<MasterDataFilePrefetch::Order> files;
        for (const auto& name : _manifest.texts)
            files.push_back({"text/" + name, &MakeTextViewsAhead});
        auto master = [&](const std::string& name, MasterDataFilePrefetch::RowMaker make) {
            files.push_back({"master/" + name, make});
        };
        master("General.json", &MakeRowsAhead<GeneralSettingData>);
        master("Item.json", &MakeRowsAhead<ItemSettingData>);
        master("Monster.json", &MakeRowsAhead<MonsterSettingData>);
        master("Equipment.json", &MakeRowsAhead<EquipmentSettingData>);
        master("Personality.json", &MakeRowsAhead<PersonalitySettingData>);
        master("Stage.json", &MakeRowsAhead<StageSettingData>);
        master("Mission.json", &MakeRowsAhead<MissionSettingData>);
        master("ExplorationRarity.json", &MakeRowsAhead<ExplorationRaritySettingData>);
        master("LabShopItem.json", &MakeRowsAhead<LabShopItemSettingData>);
        master("GachaEvent.json", &MakeRowsAhead<GachaEventSettingData>);
        for (const auto& name : _manifest.gacha_rewards)
            master(name, &MakeRowsAhead<GachaRewardSettingData>);
        master("ChallengeMonster.json", &MakeRowsAhead<ChallengeMonsterSettingData>);
        master("ChallengeFloor.json", &MakeRowsAhead<ChallengeFloorSettingData>);
        master("ChallengeTradeShopItem.json", &MakeRowsAhead<ChallengeTradeShopItemSettingData>);
        master("ChallengeAbility.json", &MakeRowsAhead<ChallengeAbilitySettingData>);
        master("ChallengeBonus.json", &MakeRowsAhead<ChallengeBonusSettingData>);
        master("Interior.json", &MakeRowsAhead<InteriorSettingData>);
        master("ChallengePointRushLevel.json", &MakeRowsAhead<ChallengePointRushLevelSettingData>);
        master("ChallengeContinuousEffectType.json",
               &MakeRowsAhead<ChallengeContinuousEffectTypeSettingData>);
        for (const auto& name : _manifest.stories)
            files.push_back({"story/" + name, &MakeRowsAhead<StorySettingData>});
        prefetch = std::make_unique<MasterDataFilePrefetch>(*_source, std::move(files), _reading);
    }
    _prefetch = prefetch.get();
    struct Done {
        MasterDataFilePrefetch*& slot;
        ~Done() { slot = nullptr; }
    } done{_prefetch};
    LoadTexts(report);
    auto one = [](const char* table) {
        return std::vector<std::string>{std::string("master/") + table + ".json"};
    };
    _general = LoadTable<GeneralSettingData>("General", one("General"), report);
    _item = LoadTable<ItemSettingData>("Item", one("Item"), report);
    _monster = LoadTable<MonsterSettingData>("Monster", one("Monster"), report);
    _equipment = LoadTable<EquipmentSettingData>("Equipment", one("Equipment"), report);
    _personality = LoadTable<PersonalitySettingData>("Personality", one("Personality"), report);
    _stage = LoadTable<StageSettingData>("Stage", one("Stage"), report);
    _mission = LoadTable<MissionSettingData>("Mission", one("Mission"), report);
    _missionIndex = MissionIndex(_mission);
    _explorationRarity = LoadTable<ExplorationRaritySettingData>("ExplorationRarity",
                                                                 one("ExplorationRarity"), report);
    _labShopItem = LoadTable<LabShopItemSettingData>("LabShopItem", one("LabShopItem"), report);
    _gachaEvent = LoadTable<GachaEventSettingData>("GachaEvent", one("GachaEvent"), report);
    std::vector<std::string> gachaFiles;
    for (const auto& name : _manifest.gacha_rewards)
        gachaFiles.push_back("master/" + name);
    _gachaReward = LoadTable<GachaRewardSettingData>("GachaReward", gachaFiles, report);
    _challengeMonster =
        LoadTable<ChallengeMonsterSettingData>("ChallengeMonster", one("ChallengeMonster"), report);
    _challengeFloor =
        LoadTable<ChallengeFloorSettingData>("ChallengeFloor", one("ChallengeFloor"), report);
    _challengeTradeShopItem = LoadTable<ChallengeTradeShopItemSettingData>(
        "ChallengeTradeShopItem", one("ChallengeTradeShopItem"), report);
    _challengeAbility =
        LoadTable<ChallengeAbilitySettingData>("ChallengeAbility", one("ChallengeAbility"), report);
    _challengeBonus =
        LoadTable<ChallengeBonusSettingData>("ChallengeBonus", one("ChallengeBonus"), report);
    _interior = LoadTable<InteriorSettingData>("Interior", one("Interior"), report);
    _challengePointRushLevel = LoadTable<ChallengePointRushLevelSettingData>(
        "ChallengePointRushLevel", one("ChallengePointRushLevel"), report);
    _challengeContinuousEffectType = LoadTable<ChallengeContinuousEffectTypeSettingData>(
        "ChallengeContinuousEffectType", one("ChallengeContinuousEffectType"), report);

    for (const auto& name : _manifest.stories) {
        const std::string tag = ContentManifest::StoryTag(name);
        const std::string relative = "story/" + name;
        if (tag.empty()) {
            report.AddFileIssue(_source->Describe(relative),
                                "ストーリーのファイル名の形式が不正です。 fileName:" + name);
            continue;
        }
        if (_stories.Contains(tag)) {
            report.AddFileIssue(_source->Describe(relative),
                                "story tag '" + tag + "' appears twice");
            continue;
        }
        _stories.Add(tag, LoadTable<StorySettingData>("story_" + tag, {relative}, report));
    }
}

MasterData::RowOrigin MasterData::OriginOf(const std::string& table, std::int32_t id) const {
    const auto t = _origins.find(table);
    if (t != _origins.end()) {
        const auto r = t->second.find(id);
        if (r != t->second.end())
            return RowOrigin{_originFiles[r->second.file], r->second.row};
    }
    return RowOrigin{table, 0};
}

ValidationIssue MasterData::RowIssue(const std::string& table, std::int32_t id,
                                     const std::string& column, const std::string& message) const {
    const RowOrigin origin = OriginOf(table, id);
    return ValidationIssue{origin.file, origin.row, id, column, message};
}

}  // namespace quorbit
