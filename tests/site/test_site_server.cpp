// The hall server: which files a request may reach, and a live server on a loopback
// port refusing the ways out of its folder and answering many requests at once.
#include "site/site_server.h"
#include "support/helpers.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

const char* const LOOPBACK = "127.0.0.1";
// Written to a file next to the served folder. Finding this text in an answer proves that a
// request got out, whatever the status line says.
const std::string SECRET = "the arbiter's private notes";

// A published folder beside a file that must never be served, with links in and out.
struct ServedFolder {
    // Lays out the cases the tests need: a folder with an index, one without, and three links.
    // "out.html" and "up" look like ordinary entries but lead outside, while "inside.css" leads to
    // a file within the folder and may be served.
    ServedFolder() {
        fs::create_directories(root());
        fs::create_directories(root() + "/round");
        fs::create_directories(root() + "/empty");
        test::write_file(root() + "/index.html", "<!DOCTYPE html><p>index</p>");
        test::write_file(root() + "/style.css", "body {}");
        test::write_file(root() + "/round/index.html", "<p>round</p>");
        test::write_file(scratch.file("secret.txt"), SECRET);
        fs::create_symlink(scratch.file("secret.txt"), root() + "/out.html");
        fs::create_symlink(scratch.path(), root() + "/up");
        fs::create_symlink(root() + "/style.css", root() + "/inside.css");
    }
    std::string root() const { return scratch.file("site"); }
    // Resolves links in the path of the folder itself, since the scratch directory may be reached
    // through one. The folder must already exist, because `canonical` fails on a missing path.
    std::string real_root() const { return fs::canonical(root()).string(); }

    test::ScratchDir scratch;
};

TEST(ServedFiles, OnlyRegularFilesInsideTheFolder) {
    const ServedFolder folder;
    const std::string root = folder.real_root();
    struct Case {
        const char* path;
        const char* served;  // relative to the root; nullptr when refused
    };
    // A link is judged by where it leads, so "/inside.css" is answered with the path of
    // "style.css" and "/out.html" is refused. "/round/.." is refused although it would end at the
    // root itself, and a folder is served through its index or not at all.
    const Case cases[] = {
        {"/", "/index.html"},
        {"/index.html", "/index.html"},
        {"/./style.css", "/style.css"},
        {"/round", "/round/index.html"},
        {"/round/", "/round/index.html"},
        {"/inside.css", "/style.css"},
        {"/empty/", nullptr},
        {"/../secret.txt", nullptr},
        {"/round/../../secret.txt", nullptr},
        {"/round/..", nullptr},
        {"/out.html", nullptr},
        {"/up/secret.txt", nullptr},
        {"/missing.html", nullptr},
        {"/..\\secret.txt", nullptr},
        {"relative.html", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<std::string> served = site::served_file(root, c.path);
        if (c.served) {
            ASSERT_TRUE(served);
            EXPECT_EQ(*served, root + c.served);
        } else {
            // Dereferencing here is fine: the message is evaluated only when the expectation
            // fails, and then there is a value.
            EXPECT_FALSE(served) << *served;
        }
    }
    // The length is given because the text contains a zero byte: 11 characters, the zero and 4
    // more make 16. Without it the string would end at the zero and become "/index.html", which is
    // served.
    EXPECT_FALSE(site::served_file(root, std::string("/index.html\0.png", 16)));
}

// Sends one request line exactly as written, as no client library would, and
// answers the status line and everything after it.
std::string raw_request(int port, const std::string& target, const std::string& method = "GET") {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, LOOPBACK, &address.sin_addr);
    std::string answer;
    // A failed connection leaves the answer empty instead of failing the test; the last test uses
    // this to see that a stopped server no longer listens.
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request =
            method + " " + target + " HTTP/1.1\r\nHost: test\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(socket, request.data(), request.size(), 0);
        char buffer[4096];
        // Reads until the other side closes or an error occurs. The "Connection: close" header
        // makes that end come, as a connection kept open would leave the loop waiting.
        for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
    }
    ::close(socket);
    return answer;
}

std::string status_of(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

class LiveServer : public ::testing::Test {
protected:
    // `start` returns something that tests true on failure, hence `ASSERT_FALSE`. Port 0 lets the
    // system pick a free port, so tests ask `server.port()` for the real one. A fatal failure here
    // keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(server.start(LOOPBACK, 0)); }

    // Must stay above `server`, whose initialiser calls `folder.root()`. Members are destroyed in
    // reverse order, so the server also goes before its folder.
    ServedFolder folder;
    site::SiteServer server{folder.root()};
};

TEST_F(LiveServer, ServesThePagesWithTheirTypes) {
    httplib::Client client(LOOPBACK, server.port());
    struct Case {
        const char* path;
        const char* type;
        const char* body;
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<p>index</p>"},
        {"/style.css", "text/css; charset=utf-8", "body {}"},
        {"/round/", "text/html; charset=utf-8", "<p>round</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result result = client.Get(c.path);
        // Without a response the result is empty, so the test has to stop before the lines that
        // dereference it.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), c.type);
        EXPECT_NE(result->body.find(c.body), std::string::npos);
    }
}

TEST_F(LiveServer, RefusesEveryWayOutOfTheFolder) {
    // The same escapes written plainly, percent-encoded in either case, with an encoded backslash,
    // and as a full URL. "%252e" decodes once to "%2e" and must not be decoded again into a dot.
    // The links and the encoded zero byte repeat the cases of `served_file` through the live
    // server.
    for (const char* target : {"/../secret.txt", "/round/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                               "/round/%2e%2e/%2e%2e/secret.txt", "/..%5csecret.txt", "/%252e%252e/secret.txt",
                               "//etc/passwd", "/etc/passwd", "http://127.0.0.1/../secret.txt", "/out.html",
                               "/up/secret.txt", "/empty/", "/index.html%00.png"}) {
        SCOPED_TRACE(target);
        const std::string answer = raw_request(server.port(), target);
        EXPECT_NE(status_of(answer), "HTTP/1.1 200 OK");
        EXPECT_EQ(answer.find(SECRET), std::string::npos);
    }
    // The page exists and GET would serve it, so the 405 comes from the method alone; HEAD is
    // accepted.
    EXPECT_EQ(status_of(raw_request(server.port(), "/index.html", "POST")), "HTTP/1.1 405 Method Not Allowed");
    EXPECT_EQ(status_of(raw_request(server.port(), "/index.html", "HEAD")), "HTTP/1.1 200 OK");
}

TEST_F(LiveServer, AnswersTwoHundredRequestsAtOnce) {
    constexpr int REQUESTS = 200;
    // Atomic because all the visitor threads raise it. It is read after every thread has been
    // joined, so the count is final by then.
    std::atomic<int> answered{0};
    std::vector<std::thread> visitors;
    for (int i = 0; i < REQUESTS; ++i)
        visitors.emplace_back([&] {
            httplib::Client client(LOOPBACK, server.port());
            // The time limits turn a server that stalls into a failed request, and so a count
            // below 200, instead of a test that hangs.
            client.set_connection_timeout(10);
            client.set_read_timeout(20);
            const httplib::Result result = client.Get("/index.html");
            if (result && result->status == 200) ++answered;
        });
    for (std::thread& visitor : visitors) visitor.join();
    EXPECT_EQ(answered, REQUESTS);
}

TEST(SiteServer, StartsOnlyOnAFolderAndStopsWhenAsked) {
    test::ScratchDir scratch;
    site::SiteServer missing(scratch.file("none"));
    EXPECT_TRUE(missing.start(LOOPBACK, 0));
    EXPECT_FALSE(missing.running());

    site::SiteServer server(scratch.path());
    ASSERT_FALSE(server.start(LOOPBACK, 0));
    const int port = server.port();
    EXPECT_TRUE(server.running());
    // The first server still holds the port, so a second one asking for the same number must
    // report an error.
    site::SiteServer second(scratch.path());
    EXPECT_TRUE(second.start(LOOPBACK, port));
    server.stop();
    EXPECT_FALSE(server.running());
    // Nothing listens on the port after `stop`, so the connection fails and `raw_request` answers
    // with an empty string.
    EXPECT_EQ(raw_request(port, "/"), "");
}

}  // namespace
}  // namespace quorvane
