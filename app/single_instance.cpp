#include "app/single_instance.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QtEndian>

#include <iostream>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace quorvane {

namespace {

constexpr int CONNECT_TIMEOUT_MS = 1000;
// The running instance may be busy for a moment (the desktop appearance probes
// take up to two seconds each); it answers once its event loop runs again.
constexpr int ANSWER_TIMEOUT_MS = 10000;
constexpr int LOCK_TIMEOUT_MS = 5000;
constexpr char TAKEN = '1';

// A length in four bytes (big-endian), then the arguments in UTF-8, each ended by a NUL.
QByteArray message(const QStringList& arguments) {
    QByteArray payload;
    for (const QString& argument : arguments)
        payload += argument.toUtf8() + '\0';
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), framed.data());
    return framed + payload;
}

QStringList arguments_of(const QByteArray& payload) {
    QStringList arguments;
    int start = 0;
    for (int end = payload.indexOf('\0'); end >= 0; end = payload.indexOf('\0', start)) {
        arguments << QString::fromUtf8(payload.mid(start, end - start));
        start = end + 1;
    }
    return arguments;
}

}  // namespace

QString instance_socket_path() {
    // Qt makes sure the runtime directory belongs to the user and is closed to others.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/quorvane.socket";
}

bool peer_is_this_user(qintptr socket_descriptor) {
#if defined(Q_OS_LINUX)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(static_cast<int>(socket_descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(static_cast<int>(socket_descriptor), &uid, &gid) != 0)
        return false;
    return uid == getuid();
#else
    // A named pipe made with UserAccessOption admits no other user in the first place.
    Q_UNUSED(socket_descriptor);
    return true;
#endif
}

SingleInstance::SingleInstance(const QString& socket_path) : socket_path_(socket_path) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::take_connections);
}

bool SingleInstance::listening() const {
    return server_.isListening();
}

QStringList SingleInstance::with_absolute_paths(const QStringList& arguments) {
    QStringList out;
    for (const QString& argument : arguments) {
        const QFileInfo file(argument);
        out << (!argument.startsWith('-') && file.exists() ? file.absoluteFilePath() : argument);
    }
    return out;
}

bool SingleInstance::hand_over(const QStringList& arguments) {
    // Two starts at the same moment must not both decide that nobody is listening.
    // Without the lock in time (a hung start holds it) this start goes on regardless:
    // at worst two windows, never none.
    QLockFile lock(socket_path_ + ".lock");
    lock.tryLock(LOCK_TIMEOUT_MS);
    switch (deliver(with_absolute_paths(arguments))) {
    case Delivery::taken:
        return true;
    case Delivery::unanswered:
        std::cout << "Another Quorvane is running but did not take over this start; starting on its own."
                  << std::endl;
        return false;
    case Delivery::nobody_listening:
        break;
    }
    // A socket left behind by an instance that ended without closing it.
    QLocalServer::removeServer(socket_path_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socket_path_))
        std::cout << "Later starts cannot reach this one: " << server_.errorString().toStdString()
                  << std::endl;
    return false;
}

SingleInstance::Delivery SingleInstance::deliver(const QStringList& arguments) const {
    QLocalSocket socket;
    socket.connectToServer(socket_path_);
    if (!socket.waitForConnected(CONNECT_TIMEOUT_MS))
        return Delivery::nobody_listening;
    // The file names are nobody else's business.
    if (!peer_is_this_user(socket.socketDescriptor()))
        return Delivery::unanswered;
    socket.write(message(arguments));
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForReadyRead(ANSWER_TIMEOUT_MS))
            break;
    return socket.read(1) == QByteArray(1, TAKEN) ? Delivery::taken : Delivery::unanswered;
}

void SingleInstance::take_connections() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peer_is_this_user(socket->socketDescriptor())) {
            std::cout << "Refused a hand-over from another user." << std::endl;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_message(socket); });
        read_message(socket);
    }
}

void SingleInstance::read_message(QLocalSocket* socket) {
    if (socket->bytesAvailable() < 4)
        return;
    QByteArray length(4, '\0');
    socket->peek(length.data(), 4);
    const quint32 payload_size = qFromBigEndian<quint32>(length.constData());
    if (payload_size > MAX_MESSAGE_BYTES) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < 4 + static_cast<qint64>(payload_size))
        return;
    socket->skip(4);
    const QStringList arguments = arguments_of(socket->read(payload_size));
    socket->write(QByteArray(1, TAKEN));
    socket->flush();
    socket->disconnectFromServer();
    emit arguments_received(arguments);
}

}  // namespace quorvane
