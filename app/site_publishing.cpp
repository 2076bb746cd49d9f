/*
 * Turns each change of the followed editor into a publication run on a worker thread. republish
 * copies the tournament and hands it to the worker with the shared publisher and builder; finished
 * then reports the outcome on this object's thread. Only one run is under way at a time, and
 * requests made meanwhile collapse into the single flag again_.
 */
#include "app/site_publishing.h"

#include "site/site_pages.h"
#include "app/tournament_editor.h"

#include <QtConcurrent>

#include <ctime>

namespace quorvane {

namespace {

// Gives an empty text when the tournament has no such setting; for the folder that means nothing
// is published.
std::string setting(const TournamentEditor& editor, const char* key) {
    return text_or(member(member(editor.tournament().get_info(), PUBLISH_KEY), key), "");
}

}  // namespace

SitePublishing::SitePublishing(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcher<Outcome>::finished, this, &SitePublishing::finished);
}

// Blocks until the running publication has returned; one still waiting in again_ is not started.
SitePublishing::~SitePublishing() { watcher_.waitForFinished(); }

void SitePublishing::follow(TournamentEditor* editor) {
    // Without this, changes in the editor followed before would go on setting off publications.
    if (editor_) disconnect(editor_, nullptr, this, nullptr);
    editor_ = editor;
    // Makes the next publication start with a fresh publisher and builder, even if the new
    // tournament goes to the same folder.
    publisher_.reset();
    if (!editor_) return;
    connect(editor_, &TournamentEditor::changed, this, &SitePublishing::republish);
    connect(editor_, &QObject::destroyed, this, [this] { editor_ = nullptr; });
    republish();
}

QString SitePublishing::folder() const {
    return editor_ ? QString::fromStdString(setting(*editor_, "folder")) : QString();
}

void SitePublishing::publish_to(const QString& folder, const QString& language) {
    if (!editor_) return;
    Json settings = Json::object();
    settings["folder"] = folder.toStdString();
    settings["language"] = language.toStdString();
    // Not undoable: where the site goes is no part of the event's record. The change
    // it announces publishes.
    editor_->keep([&settings](Tournament& tournament) { tournament.set_publishing(settings); });
}

void SitePublishing::stop_publishing() {
    if (!editor_) return;
    editor_->keep([](Tournament& tournament) { tournament.set_publishing(Json::object()); });
    // A running publication holds its own share of the publisher, so it finishes undisturbed.
    publisher_.reset();
}

void SitePublishing::republish() {
    const QString target = folder();
    if (target.isEmpty()) return;
    if (watcher_.isRunning()) {
        again_ = true;
        return;
    }
    // Publisher and builder are replaced together when the folder changes, and otherwise reused
    // from one run to the next.
    if (!publisher_ || publisher_->folder() != target.toStdString()) {
        publisher_ = std::make_shared<site::Publisher>(target.toStdString());
        builder_ = std::make_shared<site::SiteBuilder>();
    }
    // The folder setting may change during the run; the signals must name the one actually written
    // to.
    running_folder_ = target;
    again_ = false;
    // The copy is what the worker reads while the arbiter goes on typing.
    watcher_.setFuture(QtConcurrent::run(
        [publisher = publisher_, builder = builder_, tournament = editor_->tournament(),
         language = setting(*editor_, "language")] {
            Outcome outcome;
            // Turns an exception into text, since otherwise result() would throw it again in
            // finished().
            try {
                outcome.written = static_cast<int>(
                    publisher->publish(builder->build(tournament, language), std::time(nullptr)).written);
            } catch (const std::exception& error) {
                outcome.error = QString::fromStdString(error.what());
            }
            return outcome;
        }));
}

void SitePublishing::finished() {
    const Outcome outcome = watcher_.result();
    if (outcome.error.isEmpty())
        emit published(running_folder_, outcome.written);
    else
        emit failed(running_folder_, outcome.error);
    // Three changes during one run lead to one further run, which copies the tournament as it
    // stands now.
    if (again_) republish();
}

}  // namespace quorvane
