// Keeps the tournament's website up to date: after every change the pages are built
// and written away from the window's thread, one publication at a time; a change that
// comes meanwhile is published as soon as the running one is done.
#pragma once

#include "site/publisher.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>

namespace quorvane {

class TournamentEditor;

// The key under which the tournament file keeps its publishing folder and language.
inline constexpr const char* PUBLISH_KEY = "publish";

class SitePublishing : public QObject {
    Q_OBJECT
public:
    explicit SitePublishing(QObject* parent = nullptr);
    ~SitePublishing() override;

    // Publishes `editor`'s tournament from now on, where its file says; nullptr stops.
    void follow(TournamentEditor* editor);
    // Keeps the folder and language in the tournament's file and publishes there.
    void publish_to(const QString& folder, const QString& language);
    // Forgets the folder; the files already written stay.
    void stop_publishing();
    // The folder the tournament is published to; empty when it is not.
    QString folder() const;
    // Publishes now (when a folder is set), or as soon as the running publication ends.
    void republish();
    bool busy() const { return watcher_.isRunning(); }

signals:
    void published(const QString& folder, int written);
    void failed(const QString& folder, const QString& message);

private:
    struct Outcome {
        int written = 0;
        QString error;
    };
    void finished();

    TournamentEditor* editor_ = nullptr;
    std::shared_ptr<site::Publisher> publisher_;
    std::shared_ptr<site::SiteBuilder> builder_;  // used by one publication at a time, as the publisher
    QFutureWatcher<Outcome> watcher_;
    QString running_folder_;
    bool again_ = false;
};

}  // namespace quorvane
