// One running Quorvane per user: the hand-over of a second start's command line,
// what the running instance refuses, the stale socket, and what the windows do.
#include "app/single_instance.h"

#include "app/i18n.h"
#include "app/main_window.h"
#include "app/selection_window.h"
#include "settings_sandbox.h"
#include "app/startup.h"
#include "support/helpers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane {
namespace {

constexpr int WAIT_MS = 5000;

// A message is a four-byte big-endian length followed by the payload; 16 becomes 00 00 00 10. The
// length is a separate argument so that a test can declare more than it sends.
QByteArray framed(const QByteArray& payload, quint32 declared_size) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(declared_size, out.data());
    return out + payload;
}

// A raw client socket connected to `path`; -1 when nobody listens there.
int connect_raw(const QString& path) {
    // Works with plain system calls, so a test controls the exact bytes sent. The zeroed address
    // supplies the terminating NUL, which requires a path shorter than sun_path. The caller has to
    // close the descriptor returned.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Runs the event loop until the condition holds or the time is up.
template <typename Condition>
bool wait_for(Condition condition, int timeout_ms = WAIT_MS) {
    // The instance under test lives in this same thread, so its sockets are served while qWait
    // runs the event loop. The condition is evaluated once more after the loop, so it has to stay
    // true when called again after success.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeout_ms)
        QTest::qWait(10);
    return condition();
}

class HandOver : public ::testing::Test {
protected:
    // Points the runtime directory at a scratch one, so the tests do not meet an instance the user
    // is running. The directory is open to its owner alone, as XDG_RUNTIME_DIR requires.
    void SetUp() override {
        runtime = QString::fromStdString(scratch.file("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.set("XDG_RUNTIME_DIR", runtime.toStdString());
        socket_path = runtime + "/quorvane.socket";
    }

    test::ScratchDir scratch;
    test::EnvironmentGuard environment;
    QString runtime;
    QString socket_path;
};

TEST_F(HandOver, TheSocketLivesInTheUsersRuntimeDirectory) {
    EXPECT_EQ(instance_socket_path(), socket_path);
}

// hand_over returns false when no other instance took the arguments, and this one then listens.
// The second start has to exit with 0 after passing its file on.
TEST_F(HandOver, TheFirstStartListensAndASecondStartGivesItsFile) {
    SingleInstance running(socket_path);
    ASSERT_FALSE(running.hand_over({}));
    ASSERT_TRUE(running.listening());
    QSignalSpy received(&running, &SingleInstance::arguments_received);

    // A second start of the real program, with a file named relative to its directory.
    const QString file = QString::fromStdString(test::data_file("city_open_2026.json"));
    QProcess second;
    QProcessEnvironment second_environment = QProcessEnvironment::systemEnvironment();
    // Both processes need the same runtime directory, since the socket path is derived from it.
    second_environment.insert("XDG_RUNTIME_DIR", runtime);
    second_environment.insert("QUORVANE_CONFIG", QString::fromStdString(scratch.file("settings.json")));
    second.setProcessEnvironment(second_environment);
    // The second program gets a bare file name, which makes sense only in its own working
    // directory. It therefore has to arrive as an absolute path.
    second.setWorkingDirectory(QFileInfo(file).absolutePath());
    second.start(QUORVANE_APP_PATH, {QFileInfo(file).fileName()});
    // A blocking waitForFinished() would stop the event loop that has to answer the second
    // process, so the state is polled instead.
    ASSERT_TRUE(wait_for([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    // NotRunning is also the state after a failed start, so the signal is the real proof that the
    // hand-over took place.
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(),
              QStringList({QFileInfo(file).absoluteFilePath()}));
}

TEST_F(HandOver, AStaleSocketIsReplaced) {
    // A socket file whose listener has gone, as a crash leaves it.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(socket_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    // bind() creates the socket file and close() does not remove it. Since nobody listens on it
    // any more, connecting to it fails although the path exists.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFileInfo::exists(socket_path));

    SingleInstance running(socket_path);
    EXPECT_FALSE(running.hand_over({}));
    EXPECT_TRUE(running.listening());
    // A file at the path would prove little, as the stale one was there too; a successful
    // connection shows that a new listener has replaced it.
    const int client = connect_raw(socket_path);
    EXPECT_GE(client, 0);
    ::close(client);
}

// Arguments are separated by a NUL after each one. "/tmp/a.json" takes 11 bytes and "--x" 3, which
// with two NULs makes 16. The explicit length is needed because QByteArray would otherwise stop at
// the first NUL.
TEST_F(HandOver, AWellFormedMessageIsAnsweredAndAnOversizedOneDropped) {
    SingleInstance running(socket_path);
    ASSERT_FALSE(running.hand_over({}));
    QSignalSpy received(&running, &SingleInstance::arguments_received);

    const int good = connect_raw(socket_path);
    ASSERT_GE(good, 0);
    const QByteArray message = framed(QByteArray("/tmp/a.json\0--x\0", 16), 16);
    ASSERT_EQ(::write(good, message.constData(), static_cast<std::size_t>(message.size())), message.size());
    // The read below blocks, and this thread also runs the instance, so the message has to be
    // processed before reading.
    ASSERT_TRUE(wait_for([&] { return received.count() == 1; }));
    EXPECT_EQ(received.first().first().toStringList(), QStringList({"/tmp/a.json", "--x"}));
    char answer = 0;
    EXPECT_EQ(::read(good, &answer, 1), 1);
    EXPECT_EQ(answer, '1');
    ::close(good);

    // A length beyond the limit closes the connection before anything is read into memory.
    const int greedy = connect_raw(socket_path);
    ASSERT_GE(greedy, 0);
    // Declares one byte more than the limit but sends a single byte, so the refusal has to come
    // from the declared length alone.
    const QByteArray huge = framed("x", SingleInstance::MAX_MESSAGE_BYTES + 1);
    ASSERT_EQ(::write(greedy, huge.constData(), static_cast<std::size_t>(huge.size())), huge.size());
    // Gives the instance time to read the length and hang up; without running the event loop the
    // blocking read would wait on a connection nobody serves.
    QTest::qWait(200);
    EXPECT_LE(::read(greedy, &answer, 1), 0);  // closed without an answer
    ::close(greedy);
    EXPECT_EQ(received.count(), 1);
}

// Changing to another user id takes root, so the test is skipped otherwise. The directories and
// the socket are opened up so that file permissions do not stop the connection, which leaves the
// refusal to the instance itself.
TEST_F(HandOver, AnotherUserIsRefusedEvenWhenTheSocketIsOpenToAll) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    SingleInstance running(socket_path);
    ASSERT_FALSE(running.hand_over({}));
    QSignalSpy received(&running, &SingleInstance::arguments_received);
    ::chmod(scratch.path().c_str(), 0755);
    ::chmod(QFile::encodeName(runtime).constData(), 0777);
    ::chmod(QFile::encodeName(socket_path).constData(), 0777);

    // Built before the fork, so the child has the bytes ready. The path and its NUL make 12.
    const QByteArray message = framed(QByteArray("/tmp/a.json\0", 12), 12);
    const pid_t child = ::fork();
    // The group is changed first, because after giving up root the process may no longer do so.
    // The exit code tells the parent what happened: 3 the ids could not be changed, 4 no
    // connection, 5 a failed write or an answer, 0 hung up on without an answer. _exit avoids
    // running the parent's cleanup twice.
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int descriptor = connect_raw(socket_path);
        if (descriptor < 0)
            ::_exit(4);
        const bool written = ::write(descriptor, message.constData(), static_cast<std::size_t>(message.size())) ==
                             message.size();
        char answer = 0;
        const ssize_t got = ::read(descriptor, &answer, 1);
        ::_exit(written && got <= 0 ? 0 : 5);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    bool ended = false;
    // WNOHANG keeps the event loop turning so the instance can deal with the child. A child can be
    // collected once, and a second waitpid would fail; "ended" remembers the success for the final
    // evaluation in wait_for.
    ASSERT_TRUE(wait_for([&] { return ended = ended || ::waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // connected, and was hung up on without an answer
    EXPECT_EQ(received.count(), 0);
}

class HandedOverWindows : public ::testing::Test {
protected:
    void SetUp() override { i18n::install("en"); }
    test::SettingsSandbox sandbox;
    test::ScratchDir scratch;
    QString city = QString::fromStdString(test::data_file("city_open_2026.json"));

    // Another tournament file, "Spring Rapid", for a second start to hand over.
    std::string spring_rapid() {
        // The copy differs from the original in its name alone, so the name is enough to tell
        // which tournament a window holds.
        Json other = Json::parse(test::read_file(city.toStdString()));
        other["name"] = "Spring Rapid";
        const std::string path = scratch.file("spring.json");
        test::write_file(path, other.dump());
        return path;
    }
};

// No main window has been asked for when the file arrives: the hand-over itself has to create and
// show it and take the selection screen away.
TEST_F(HandedOverWindows, AFileOpensInTheMainWindowOnceTheSelectionScreenIsGone) {
    FirstRun flow;
    flow.show_selection();
    flow.open_handed_over({city});
    ASSERT_NE(flow.main_window(), nullptr);
    EXPECT_TRUE(flow.main_window()->isVisible());
    EXPECT_EQ(text_or(member(flow.main_window()->tournament()->get_info(), "name"), ""), "City Open 2026");
    EXPECT_FALSE(flow.selection()->isVisible());
}

TEST_F(HandedOverWindows, TheRunningMainWindowTakesTheNewTournament) {
    const std::string other_path = spring_rapid();

    FirstRun flow;
    flow.show_main(*tournament_from_arguments({city}));
    Ui* window = flow.main_window();
    flow.open_handed_over({QString::fromStdString(other_path)});
    // The same pointer means the existing window was reused and not replaced by a second one.
    EXPECT_EQ(flow.main_window(), window);
    EXPECT_EQ(text_or(member(window->tournament()->get_info(), "name"), ""), "Spring Rapid");

    // Nothing that is no tournament replaces it; the window only comes forward.
    flow.open_handed_over({QString::fromStdString(scratch.file("missing.json"))});
    flow.open_handed_over({});
    EXPECT_EQ(text_or(member(window->tournament()->get_info(), "name"), ""), "Spring Rapid");
}

// While a modal dialog is open the handed-over file is held back, so the tournament does not
// change under a question that may concern it. It is loaded after the dialog closes, without a
// second call.
TEST_F(HandedOverWindows, AnOpenModalDialogIsWaitedFor) {
    const std::string other_path = spring_rapid();
    FirstRun flow;
    flow.show_main(*tournament_from_arguments({city}));
    Ui* window = flow.main_window();

    // Declared after the flow, so it is destroyed first; a parent window going first would try to
    // delete a child that lives on the stack.
    QMessageBox question(QMessageBox::Question, "Question", "Go on?", QMessageBox::Yes | QMessageBox::No,
                         window);
    question.setWindowModality(Qt::ApplicationModal);
    // show() returns at once, unlike exec(), so the test can go on and hand over a file while the
    // dialog is open.
    question.show();
    ASSERT_TRUE(wait_for([] { return QApplication::activeModalWidget() != nullptr; }));
    flow.open_handed_over({QString::fromStdString(other_path)});
    EXPECT_EQ(text_or(member(window->tournament()->get_info(), "name"), ""), "City Open 2026");

    question.close();
    // The waiting file is taken up from the event loop, not inside close(), so the new name may
    // need a moment to appear.
    EXPECT_TRUE(wait_for([&] {
        return text_or(member(window->tournament()->get_info(), "name"), "") == "Spring Rapid";
    }));
}

}  // namespace
}  // namespace quorvane
