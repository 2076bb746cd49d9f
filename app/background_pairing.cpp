/*
 * Computes one round on a detached thread and hands the outcome back to the user-interface thread
 * through Qt's event queue. The constructor starts the thread, which runs pair_round and posts a
 * queued call. The object, the thread and that call share one Recipient, so a late answer finds
 * its flag and callback even after the BackgroundPairing is gone.
 */
#include "app/background_pairing.h"

#include "pairing_engine/diagnosis.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace quorvane {

namespace {

std::atomic<int> running{0};

}  // namespace

PairingOutcome pair_round(const RoundGenerator& generate, const Json& tournament_info) {
    PairingOutcome outcome;
    try {
        std::optional<Json> round = generate(tournament_info);
        if (!round) {
            outcome.kind = PairingOutcome::Kind::Unsupported;
        } else if (round->empty()) {
            outcome.kind = PairingOutcome::Kind::Empty;
            outcome.text = explain_failure(tournament_info);
        } else {
            outcome.kind = PairingOutcome::Kind::Round;
            outcome.pairings = std::move(*round);
        }
    } catch (const std::exception& failure) {
        // Replaces the whole outcome, because the throw may have come from explain_failure when
        // kind was already Empty.
        outcome = PairingOutcome{PairingOutcome::Kind::Failed, Json::array(), std::string(failure.what())};
    }
    return outcome;
}

// Read and written on the user-interface thread only.
struct BackgroundPairing::Recipient {
    bool dropped = false;
    Delivery deliver;
};

BackgroundPairing::BackgroundPairing(RoundGenerator generate, Json tournament_info, Delivery deliver)
    : recipient_(std::make_shared<Recipient>()) {
    recipient_->deliver = std::move(deliver);
    // Counted before the thread starts, so its decrement cannot come first.
    ++running;
    std::thread([generate = std::move(generate), info = std::move(tournament_info),
                 recipient = recipient_]() mutable {
        PairingOutcome outcome = pair_round(generate, info);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [recipient = std::move(recipient), outcome = std::move(outcome)]() mutable {
                if (!recipient->dropped) recipient->deliver(std::move(outcome));
            },
            Qt::QueuedConnection);
        // Follows the posting, so a count of zero means that no thread still has an outcome to
        // queue.
        --running;
    }).detach();
}

BackgroundPairing::~BackgroundPairing() { drop(); }

void BackgroundPairing::drop() { recipient_->dropped = true; }

int background_pairings_running() { return running; }

}  // namespace quorvane
