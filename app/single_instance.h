// One Quorvane per user: a second start hands its command line to the running one,
// so a file opened from the file manager shows in the window that is already there
// instead of in a second instance writing the same file.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

class QLocalSocket;

namespace quorvane {

// The user's socket in the per-user runtime directory.
QString instance_socket_path();

// True when the process at the other end of a connected local socket runs as this user.
bool peer_is_this_user(qintptr socket_descriptor);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The largest command line taken; a larger message is refused.
    static constexpr quint32 MAX_MESSAGE_BYTES = 64 * 1024;

    explicit SingleInstance(const QString& socket_path = instance_socket_path());

    // Gives the arguments, file names made absolute, to the running instance and returns
    // true when it took them. Otherwise this start becomes the running instance, unless
    // one is running that did not answer, and returns false.
    bool hand_over(const QStringList& arguments);

    // Whether later starts can reach this one.
    bool listening() const;

    // The command-line arguments of a start, each name of an existing file made absolute.
    static QStringList with_absolute_paths(const QStringList& arguments);

signals:
    void arguments_received(const QStringList& arguments);

private:
    enum class Delivery { taken, nobody_listening, unanswered };
    Delivery deliver(const QStringList& arguments) const;
    void take_connections();
    void read_message(QLocalSocket* socket);

    QString socket_path_;
    QLocalServer server_;
};

}  // namespace quorvane
