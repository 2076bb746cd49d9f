// A save killed at any moment leaves the previous or the new file, whole, and the
// next save leaves no temporary file behind.
#include "document/tournament.h"

#include "tools/tournament_generator.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <thread>

namespace quorvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int KILLS = 500;

Tournament document_saved_at(Json info, const std::string& path) {
    Tournament tournament;
    tournament.get_info() = std::move(info);
    tournament.get_info()["path"] = path;
    return tournament;
}

// The child: says it has started, then saves the two documents in turn until it is killed.
[[noreturn]] void save_forever(Tournament& first, Tournament& second, int started) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    if (::write(started, "s", 1) != 1) ::_exit(1);
    try {
        for (;;) {
            first.save();
            second.save();
        }
    } catch (...) {
        ::_exit(1);  // the parent sees an exit instead of the kill
    }
}

TEST(CrashSafety, SaveKilledAtRandomMomentsLeavesAWholeFile) {
    GeneratorOptions options;
    options.players = 200;
    options.rounds = 11;
    options.system = "round_robin";
    const Json played = generate_tournament(options);
    Json one_round_less = played;
    one_round_less["rounds_played"].erase(one_round_less["rounds_played"].end() - 1);

    test::ScratchDir scratch;
    const std::string path = scratch.file("event.json");
    Tournament previous = document_saved_at(one_round_less, path);
    Tournament next = document_saved_at(played, path);
    const std::string previous_text = tournament_file_text(previous.get_info());
    const std::string next_text = tournament_file_text(next.get_info());

    // Both contents load, so a file equal to either of them loads too.
    for (const std::string* text : {&previous_text, &next_text}) {
        test::write_file(path, *text);
        ASSERT_EQ(Tournament().load(path), std::nullopt);
    }
    const auto started = Clock::now();
    auto one_save = Clock::duration::zero();
    for (int warm_up = 0; warm_up < 3; ++warm_up) {
        const auto save_started = Clock::now();
        previous.save();
        one_save = std::max(one_save, Clock::now() - save_started);
    }
    // Kills spread over the first two saves, so that every phase of a save is hit.
    const auto longest_wait = std::chrono::duration_cast<std::chrono::microseconds>(2 * one_save);
    int child_started[2];
    ASSERT_EQ(::pipe(child_started), 0);

    std::mt19937 random(20261215);
    std::uniform_int_distribution<long long> wait(0, longest_wait.count());
    int found_previous = 0, found_next = 0, left_temporary = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_forever(next, previous, child_started[1]);
        char signal = 0;
        ASSERT_EQ(::read(child_started[0], &signal, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string text = test::read_file(path);
        ASSERT_TRUE(text == previous_text || text == next_text) << "kill " << kill << ": a damaged file";
        ++(text == previous_text ? found_previous : found_next);
        // Each save first removes what killed saves left, so at most the one
        // temporary file of the save just killed is there.
        const std::size_t files = test::list_directory(scratch.path()).size();
        ASSERT_LE(files, 2u) << "kill " << kill << ": temporary files pile up";
        if (files == 2) ++left_temporary;
    }
    ::close(child_started[0]);
    ::close(child_started[1]);
    previous.save();
    EXPECT_EQ(test::list_directory(scratch.path()), std::vector<std::string>{"event.json"});
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::cout << KILLS << " kills in " << seconds << " s; file of " << next_text.size() << " bytes, longest of three saves "
              << std::chrono::duration<double, std::milli>(one_save).count() << " ms; found the earlier document "
              << found_previous << " times, the later " << found_next << " times; a temporary file was left "
              << left_temporary << " times" << std::endl;
    // Kills that all landed outside a save would prove nothing.
    EXPECT_GT(left_temporary, 0);
    EXPECT_GT(found_next, 0);
}

}  // namespace
}  // namespace quorvane
