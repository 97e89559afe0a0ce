/*
 * Drives a Store through refreshes, character fetches and settings changes, and checks its data,
 * its events and its loading state after each step. In most cases the scan and fetch jobs block on
 * worker threads until the test answers them, which lets a case choose the order in which results
 * arrive. Accepted results are merged on the UI thread, so the cases wait for a visible effect
 * before they check. The fixture holds the scripted answers, the recorded fetch ids and the event
 * spy, and it releases every blocked job before it goes.
 */
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/jpeg_portrait.hpp"
#include "corvel/tests/testing/program_log.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"

#include <corvel_core/settings/config.hpp>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>

namespace corvel::store {
namespace {

using corvel_core::CharacterInfo;
using corvel_core::GameServer;
using corvel_core::Result;
using corvel_core::ScanResult;
using corvel_core::SettingsKind;
using CharacterMap = std::map<std::int64_t, CharacterInfo>;

// Jobs whose every call blocks until the test answers it, so a scan can be made as slow as a case needs.
template <class Answer> class ScriptedJob {
public:
    // All promises and futures are made up front. The containers keep their size afterwards, so
    // workers and the test can index them at the same time without a lock.
    explicit ScriptedJob(std::size_t calls)
    {
        for (std::size_t i = 0; i < calls; ++i) {
            promises_.emplace_back();
            futures_.push_back(promises_.back().get_future().share());
        }
    }

    // Runs on a worker. The atomic increment gives each call its own number in order of arrival,
    // so two workers cannot take the same answer. A call beyond the prepared number makes at()
    // throw std::out_of_range.
    Answer wait_for_answer()
    {
        const auto call = calls_++;
        return futures_.at(call).get();
    }

    // The answer may be given before its call arrives; the call then returns at once. A second
    // answer to the same call throws std::future_error.
    void answer(std::size_t call, Answer value) { promises_.at(call).set_value(std::move(value)); }
    // Counts the calls that have arrived, whether answered or not, so a test can wait for a job to
    // start.
    std::size_t calls() const { return calls_; }
    // A call is blocked until the test answers it.
    bool waiting() const
    {
        // Waiting for zero seconds only asks whether the answer is there. With two calls arrived
        // and only call 0 answered, call 1 is not ready and the result is true.
        for (std::size_t call = 0; call < calls_; ++call)
            if (futures_.at(call).wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return true;
        return false;
    }

    // Lets every call still waiting end, so no worker outlives the test.
    void answer_rest(const Answer& value)
    {
        // Covers calls that have not arrived yet as well. A promise answered earlier throws, and
        // the catch inside the loop lets the ones after it still get their value.
        for (auto& promise : promises_) {
            try {
                promise.set_value(value);
            }
            catch (const std::future_error&) {
            }
        }
    }

private:
    std::deque<std::promise<Answer>> promises_;
    std::vector<std::shared_future<Answer>> futures_;
    // Workers raise it while the test thread reads it.
    std::atomic<std::size_t> calls_ = 0;
};

// The display name starts out as the id, so a test can tell a character whose name was not merged
// yet from one whose name was.
corvel_core::SettingsFile char_file(const std::string& id, GameServer server = GameServer::Tranquility)
{
    corvel_core::SettingsFile file;
    file.path = "/eve/settings_Default/core_char_" + id + ".dat";
    file.id = id;
    file.profile = "Default";
    file.display_name = id;
    file.kind = SettingsKind::Char;
    file.server = server;
    return file;
}

// Puts the files into the only profile of the only server, which is where name_of_first_char
// looks. The server given here belongs to the install; each file carries its own from char_file.
ScanResult scan_of(std::vector<corvel_core::SettingsFile> chars, GameServer server = GameServer::Tranquility)
{
    corvel_core::Profile profile{"Default", "/eve/settings_Default", {}, std::move(chars)};
    return ScanResult{{corvel_core::ServerInstall{"/eve", false, server, {std::move(profile)}, {}}}, {}};
}

// The colour lets a test tell the portrait of one fetch from that of another.
CharacterInfo info(const std::string& name, QColor portrait = Qt::red)
{
    return {name, std::nullopt, testing::jpeg_portrait(portrait)};
}

class StoreRefresh : public ::testing::Test {
protected:
    // Qt needs its application object before a widget is made, and one case makes widgets. Only
    // its existence matters here, so the result is dropped.
    StoreRefresh() { (void)testing::qt_application(); }
    ~StoreRefresh() override
    {
        // The answers must come before the wait below: a worker still blocked on its future would
        // keep waitForDone from returning. The members are destroyed only after this body, so the
        // workers can still use them.
        scans_.answer_rest(std::unexpected(std::string("test over")));
        fetches_.answer_rest({});
        // The jobs refer to this fixture: no worker may still be inside one when it goes.
        corvel::tasks::job_pool().waitForDone();
    }

    // Making the Store starts its first refresh, so scan call 0 belongs to the constructor and a
    // later refresh() gets call 1.
    std::unique_ptr<Store> make_store()
    {
        StoreJobs jobs{[this](const corvel_core::AppPaths&) { return scans_.wait_for_answer(); },
                       [this](const std::vector<std::int64_t>& ids) {
                           {
                               // The ids are recorded before the call blocks, so a test can check
                               // them while the fetch is still open. The lock ends with the inner
                               // block; held during the wait, it would block fetched_ids() on the
                               // test thread, which is the one that has to answer.
                               const std::lock_guard lock(ids_mutex_);
                               fetched_ids_.push_back(ids);
                           }
                           return fetches_.wait_for_answer();
                       }};
        auto store = std::make_unique<Store>(dir_.path(), corvel_core::Config{}, std::move(jobs));
        // The spy is in place before the test gets the Store and can answer its first scan, so
        // that scan's event is counted too.
        events_ = std::make_unique<QSignalSpy>(store.get(), &Store::store_event);
        return store;
    }

    // Returns a copy, so the caller can read it without the lock while a worker appends.
    std::vector<std::vector<std::int64_t>> fetched_ids()
    {
        const std::lock_guard lock(ids_mutex_);
        return fetched_ids_;
    }

    // Answers call `call` of `job` and waits until its result was handled (or dropped) on the UI thread.
    template <class Answer> static void answer_handled(ScriptedJob<Answer>& job, std::size_t call, Answer value)
    {
        // Must be read before the answer is given. Read afterwards, it could already miss this
        // job, and the wait for a lower number would then have nothing to see. The cases use this
        // for results that start no further job, as a new one could raise the number again.
        const auto running = tasks::jobs_not_handed_back();
        job.answer(call, std::move(value));
        ASSERT_EVENTUALLY(tasks::jobs_not_handed_back() < running);
    }

    // Waits until the store has nothing more to do on its own: every job ended and its result was handled, or a
    // call (one the case did not expect) is blocked until the test answers it.
    void wait_until_idle_or_blocked()
    {
        // Needed before checking that something did not happen: without the wait, "no fetch" could
        // hold merely because the fetch had not started yet.
        ASSERT_EVENTUALLY(tasks::jobs_not_handed_back() == 0 || scans_.waiting() || fetches_.waiting());
    }

    // The signal's first argument is the event. The index must be below the number of recorded
    // events, so the cases wait for the count first.
    StoreEvent event(qsizetype index) const { return (*events_)[index][0].value<StoreEvent>(); }

    // Needs a scan that is not null and has at least one character; at() throws on an empty list.
    std::string name_of_first_char(const Store& store) const
    {
        return store.scan()->servers.at(0).profiles.at(0).chars.at(0).display_name;
    }

    testing::TempDir dir_;
    // Eight answers are prepared for each job, while no case answers more than two.
    ScriptedJob<Result<ScanResult>> scans_{8};
    ScriptedJob<CharacterMap> fetches_{8};
    // Guards fetched_ids_, which workers fill and the test reads.
    std::mutex ids_mutex_;
    std::vector<std::vector<std::int64_t>> fetched_ids_;
    std::unique_ptr<QSignalSpy> events_;
};

TEST_F(StoreRefresh, OnlyTheLatestOfTwoRefreshesReachesTheStore)
{
    const auto store = make_store();          // the first refresh starts with the Store
    ASSERT_EVENTUALLY_EQ(scans_.calls(), 1u); // answers go by arrival: let the first scan arrive first
    store->refresh();
    ASSERT_EVENTUALLY_EQ(scans_.calls(), 2u);
    EXPECT_TRUE(store->loading());

    // The result is dropped without any signal to wait for, so the wait is for the job's
    // hand-back. Only then do the checks below show that it changed nothing.
    answer_handled(scans_, 0, Result<ScanResult>(scan_of({char_file("91000000")})));
    EXPECT_TRUE(store->loading()) << "the first refresh's late scan must not end the loading";
    // The scan stays null until a first result is accepted or has failed.
    EXPECT_EQ(store->scan(), nullptr);
    EXPECT_EQ(events_->count(), 0);

    scans_.answer(1, scan_of({char_file("92000000")}));
    ASSERT_EVENTUALLY_EQ(events_->count(), 1);
    EXPECT_EQ(event(0).kind, StoreEvent::Kind::Refreshed);
    EXPECT_FALSE(store->loading());
    EXPECT_EQ(store->scan()->servers.at(0).profiles.at(0).chars.at(0).id, "92000000");
    ASSERT_EVENTUALLY_EQ(fetched_ids().size(), 1u);
    // Only the second scan's character is asked for, so the dropped scan started no fetch. The id
    // has turned from text into a number on the way.
    EXPECT_EQ(fetched_ids()[0], std::vector<std::int64_t>{92000000});

    fetches_.answer(0, {{92000000, info("Second")}});
    ASSERT_EVENTUALLY_EQ(name_of_first_char(*store), "Second");
    EXPECT_EQ(events_->count(), 1) << "the merge of fetched characters notifies without an event";
}

// What the scan found beside the game files and did about it goes to the log, one record each: a player can find out
// why a copy seems undone, or why a file is not written.
TEST_F(StoreRefresh, EveryFindingOfTheScanBesideAGameFileIsLogged)
{
    using Outcome = corvel_core::RecoveredWrite::Outcome;
    const std::string file = "/eve/settings_Default/core_user_1.dat";
    // The last member of a finding depends on its outcome: empty for restored and busy, a path for
    // set_aside, foreign and lock_cleared, and an error text for failed, foreign_kept and
    // lock_kept. The string beside it is the start of the expected log line, long enough that no
    // line counts for two findings.
    const std::vector<std::pair<corvel_core::RecoveredWrite, std::string>> findings = {
        {{file, Outcome::restored, {}}, "[WARN  corvel::store] Put back the old content of " + file},
        {{file, Outcome::set_aside, "/eve/j.broken-5"}, "[WARN  corvel::store] Left " + file + " as it was rewritten"},
        {{file, Outcome::failed, "Input/output error"},
         "[WARN  corvel::store] Could not put back the old content of " + file + " after a cut-off write: Input/"},
        {{file, Outcome::foreign, "/eve/j.broken-5"},
         "[WARN  corvel::store] Set aside the journal beside " + file + " as /eve/j.broken-5 without acting on it"},
        {{file, Outcome::foreign_kept, "Operation not permitted"},
         "[WARN  corvel::store] Did not act on the journal beside " + file + ", which another user owns"},
        {{file, Outcome::busy, {}}, "[WARN  corvel::store] Left " + file + " for the next scan"},
        {{file, Outcome::lock_cleared, "/eve/settings_Default/.core_user_1.dat.corvel-lock"},
         "[WARN  corvel::store] Removed /eve/settings_Default/.core_user_1.dat.corvel-lock, which stood at the name of "
         "the lock of " +
             file},
        {{file, Outcome::lock_kept, "Directory not empty"},
         "[WARN  corvel::store] Could not remove what stands at the name of the lock of " + file},
    };
    // Reads the whole log file again at each call, so it sees the records written since the last
    // one.
    const auto records = [](const std::string& start) {
        const auto lines = testing::lines_of(testing::read_text(testing::program_log_file()));
        return std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(start); });
    };
    // The log belongs to the whole program and may already hold the same lines, so each count is
    // compared with its earlier value plus one.
    std::vector<std::ptrdiff_t> before;
    before.reserve(std::size(findings));
    for (const auto& [finding, start] : findings)
        before.push_back(records(start));
    // Without characters no fetch follows, and the findings are all this scan brings.
    ScanResult scan = scan_of({});
    for (const auto& [finding, start] : findings)
        scan.recovered_writes.push_back(finding);
    const auto store = make_store();

    scans_.answer(0, scan);

    // The records are expected to be in the file by the time the event has arrived.
    ASSERT_EVENTUALLY_EQ(events_->count(), 1);
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(records(findings[i].second), before[i] + 1) << findings[i].second;
}

TEST_F(StoreRefresh, AFetchOfAReplacedRefreshIsNeverMerged)
{
    const auto store = make_store();
    scans_.answer(0, scan_of({char_file("91000000")}));
    ASSERT_EVENTUALLY_EQ(fetched_ids().size(), 1u);

    // Makes the open fetch of the first scan stale before it is answered.
    store->refresh();
    answer_handled(fetches_, 0, CharacterMap{{91000000, info("Stale")}});
    // The old scan is still shown while the new one runs, so its name would have changed to
    // "Stale" if the late fetch had been merged.
    EXPECT_EQ(name_of_first_char(*store), "91000000");

    scans_.answer(1, scan_of({char_file("91000000")}));
    // The same character is asked for again, because each accepted scan starts its own fetch.
    ASSERT_EVENTUALLY_EQ(fetched_ids().size(), 2u);
    fetches_.answer(1, {{91000000, info("Fresh")}});
    ASSERT_EVENTUALLY_EQ(name_of_first_char(*store), "Fresh");
}

TEST_F(StoreRefresh, AFailedFirstScanLeavesAnEmptyScanAndFetchesNothing)
{
    const auto store = make_store();
    scans_.answer(0, std::unexpected(std::string("EVE settings directory not found")));
    ASSERT_EVENTUALLY_EQ(events_->count(), 1);

    EXPECT_EQ(event(0).kind, StoreEvent::Kind::LoadFailed);
    EXPECT_EQ(*event(0).error, "EVE settings directory not found");
    EXPECT_FALSE(store->loading());
    // After a failure the scan is an empty object, no longer null, so readers can go through its
    // servers and backups without a special case.
    ASSERT_NE(store->scan(), nullptr);
    EXPECT_TRUE(store->scan()->servers.empty());
    EXPECT_TRUE(store->scan()->backups.empty());
    wait_until_idle_or_blocked();
    EXPECT_TRUE(fetched_ids().empty());
}

TEST_F(StoreRefresh, AFailedLaterScanKeepsTheOldDataWithItsNamesAndPortraits)
{
    const auto store = make_store();
    scans_.answer(0, scan_of({char_file("91000000")}));
    ASSERT_EVENTUALLY_EQ(fetched_ids().size(), 1u);
    fetches_.answer(0, {{91000000, info("Known")}});
    ASSERT_EVENTUALLY_EQ(name_of_first_char(*store), "Known");
    // Taken after the merge, so it is the scan that already holds the fetched name.
    const auto before = store->scan();

    store->refresh();
    scans_.answer(1, std::unexpected(std::string("Access denied")));
    ASSERT_EVENTUALLY_EQ(events_->count(), 2);

    EXPECT_EQ(event(1).kind, StoreEvent::Kind::LoadFailed);
    EXPECT_EQ(*event(1).error, "Access denied");
    // Compares the pointers: the failed scan must leave the very same object in place, not an
    // equal copy.
    EXPECT_EQ(store->scan(), before);
    EXPECT_FALSE(store->loading());
    EXPECT_TRUE(store->portrait("91000000").has_value());
}

TEST_F(StoreRefresh, ARescanShowsKnownNamesAtOnceAndKeepsTheFirstPortrait)
{
    const auto store = make_store();
    scans_.answer(0, scan_of({char_file("91000000")}));
    ASSERT_EVENTUALLY_EQ(fetched_ids().size(), 1u);
    fetches_.answer(0, {{91000000, info("Known", Qt::red)}});
    ASSERT_EVENTUALLY_EQ(name_of_first_char(*store), "Known");
    const auto first_portrait = store->portrait("91000000");
    ASSERT_TRUE(first_portrait && !first_portrait->isNull());

    // The name is caught inside the event handler. Read later, it could come from the second fetch
    // and hide that the id was shown for a moment.
    std::string name_at_refreshed;
    QObject::connect(store.get(), &Store::store_event,
                     [&](const StoreEvent&) { name_at_refreshed = name_of_first_char(*store); });
    store->refresh();
    scans_.answer(1, scan_of({char_file("91000000")}));
    ASSERT_EVENTUALLY_EQ(fetched_ids().size(), 2u);
    // The second fetch is still unanswered here, so the name can only have been carried over from
    // the first.
    EXPECT_EQ(name_at_refreshed, "Known");

    // The same character now comes with a blue portrait, yet the pixel compared below must still
    // match the first, red one. It is compared with the earlier image and not with Qt::red,
    // because JPEG does not keep colours exactly.
    answer_handled(fetches_, 1, CharacterMap{{91000000, info("Known", Qt::blue)}});
    const auto refreshed_portrait = store->portrait("91000000");
    ASSERT_TRUE(refreshed_portrait.has_value());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): both asserted above
    EXPECT_EQ(refreshed_portrait->pixel(4, 4), first_portrait->pixel(4, 4));
}

TEST_F(StoreRefresh, AScanWithoutPlayerCharactersIsRefreshedWithoutAFetch)
{
    const auto store = make_store();
    // Too small an id on Tranquility, and a proper id on a server without the web services.
    auto scan = scan_of({char_file("89999999"), char_file("95000000", GameServer::Serenity)});
    scans_.answer(0, std::move(scan));
    ASSERT_EVENTUALLY_EQ(events_->count(), 1);
    EXPECT_EQ(event(0).kind, StoreEvent::Kind::Refreshed);
    // The Refreshed event alone does not rule out a fetch that is about to start.
    wait_until_idle_or_blocked();
    EXPECT_TRUE(fetched_ids().empty());
}

TEST_F(StoreRefresh, EveryOneOfManyQuickRefreshesEndsItsLoadingAndMergesItsFetch)
{
    // Jobs that end at once, so each result is handed back while the next step is being set up: a hand-back that
    // is ever lost leaves the Store loading for good (and Refresh disabled).
    std::atomic<int> scans = 0;
    // Both jobs run on workers and touch the counter, so it is atomic.
    StoreJobs jobs{[&](const corvel_core::AppPaths&) -> Result<ScanResult> {
                       ++scans;
                       return scan_of({char_file("91000000")});
                   },
                   [&](const std::vector<std::int64_t>&) {
                       // The name carries the number of scans so far. Round 7 therefore ends only
                       // with a fetch made after the seventh scan, not with a name left from round
                       // 6.
                       return CharacterMap{{91000000, info("Round " + std::to_string(scans.load()))}};
                   }};
    Store store(dir_.path(), corvel_core::Config{}, std::move(jobs));
    QSignalSpy events(&store, &Store::store_event);
    constexpr int rounds = 2000;
    for (int round = 1; round <= rounds; ++round) {
        // The constructor has already started the refresh of round 1.
        if (round > 1)
            store.refresh();
        const auto expected = "Round " + std::to_string(round);
        QEventLoop loop;
        const auto merged = [&] { return !store.loading() && store.scan() && name_of_first_char(store) == expected; };
        // The loop is the context of the connection, so the handler goes with it at the end of the
        // round and handlers do not pile up over 2000 rounds.
        QObject::connect(&store, &Store::changed, &loop, [&] {
            if (merged())
                loop.quit();
        });
        // Ends a round whose result is lost after five seconds, so the assertion below fails
        // instead of the test hanging.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        // A quit before exec has no effect, so the loop is entered only while there is still
        // something to wait for.
        if (!merged())
            loop.exec();
        ASSERT_TRUE(merged()) << "round " << round << " never ended: loading " << store.loading();
    }
    // One event for each round: the merges add none, as they only emit changed.
    EXPECT_EQ(events.count(), rounds);
}

TEST_F(StoreRefresh, SettingsChangesWriteTheFileAndOnlyANewFolderRescans)
{
    const auto store = make_store();
    scans_.answer(0, scan_of({}));
    ASSERT_EVENTUALLY(!store->loading());
    const auto settings = dir_.path() / "settings.json";

    EXPECT_TRUE(store->toggle_auto_backup().has_value());
    EXPECT_FALSE(store->config().auto_backup);
    // Reads the file back, so the check covers what was written and not just the copy in memory.
    EXPECT_EQ(corvel_core::load_config(settings).auto_backup, false);
    EXPECT_TRUE(store->set_locale("zh-CN").has_value());
    EXPECT_TRUE(store->set_theme(corvel_core::ThemePreference::Dark).has_value());
    EXPECT_TRUE(store->reset_custom_eve_path().has_value()); // none set: written, no rescan
    EXPECT_FALSE(store->loading());
    EXPECT_EQ(scans_.calls(), 1u);
    const auto written = corvel_core::load_config(settings);
    EXPECT_EQ(written.locale, "zh-CN");
    EXPECT_EQ(written.theme, corvel_core::ThemePreference::Dark);

    EXPECT_TRUE(store->set_custom_eve_path("/games/eve").has_value());
    // Loading is already set when the setter returns, before the new scan has reached a worker.
    EXPECT_TRUE(store->loading());
    EXPECT_EQ(store->paths().eve_path, std::filesystem::path("/games/eve"));
    ASSERT_EVENTUALLY_EQ(scans_.calls(), 2u);
    scans_.answer(1, scan_of({}));
    ASSERT_EVENTUALLY(!store->loading());

    // Setting the folder that is already in use succeeds but starts no scan; the wait below gives
    // an unexpected third one time to show up.
    EXPECT_TRUE(store->set_custom_eve_path("/games/eve").has_value()); // the same folder again
    EXPECT_FALSE(store->loading());
    wait_until_idle_or_blocked();
    EXPECT_EQ(scans_.calls(), 2u);
    EXPECT_EQ(corvel_core::load_config(settings).custom_eve_path, "/games/eve");
}

TEST_F(StoreRefresh, AFailedSettingsWriteKeepsTheChangeInMemory)
{
    // The application folder is a file, so settings.json cannot be written.
    testing::write_text(dir_.path() / "blocked", "");
    // No scan is answered in this case. The local Store goes first, then the fixture's destructor
    // ends the blocked calls.
    StoreJobs jobs{[this](const corvel_core::AppPaths&) { return scans_.wait_for_answer(); },
                   [](const std::vector<std::int64_t>&) { return CharacterMap{}; }};
    Store store(dir_.path() / "blocked", corvel_core::Config{}, std::move(jobs));

    const auto outcome = store.set_locale("zh-CN");
    // The error tells the caller that the file was not written, while the new locale already
    // applies to the running program.
    EXPECT_FALSE(outcome.has_value());
    EXPECT_FALSE(outcome.error().empty());
    EXPECT_EQ(store.config().locale, "zh-CN");

    EXPECT_FALSE(store.set_custom_eve_path("/games/eve").has_value());
    EXPECT_TRUE(store.loading()) << "a new folder rescans even when settings.json could not be written";
}

TEST_F(StoreRefresh, ASecondEditorWindowForAPathReplacesTheFirst)
{
    const auto store = make_store();
    // Both are declared after the Store, so they are destroyed before it.
    QWidget first;
    QWidget second;
    store->register_editor_window("/eve/core_char_1.dat", &first);
    store->register_editor_window("/eve/core_char_1.dat", &second);
    EXPECT_EQ(store->editor_window("/eve/core_char_1.dat"), &second);
    // A path without a registered window gives null.
    EXPECT_EQ(store->editor_window("/eve/other.dat"), nullptr);
}

} // namespace
} // namespace corvel::store
