// A tournament file opened in a main window, with one view of it built into a
// host widget the way the main window builds its views.
#pragma once

#include "app/main_window.h"
#include "settings_sandbox.h"
#include "support/helpers.h"
#include "document/tournament.h"
#include "wait_until.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvane::test {

class ViewFixture : public ::testing::Test {
protected:
    // Writes `data` as the tournament file and opens it in a main window.
    void open_tournament(const Json& data) {
        path = scratch.file("event.json");
        write_file(path, tournament_file_text(data));
        Tournament loaded;
        ASSERT_EQ(loaded.load(path), std::nullopt);
        loaded.save();  // as the program writes it, so that memory and disk agree from the start
        app = std::make_unique<Ui>(loaded);
        host = std::make_unique<QWidget>();
        host_layout = new QHBoxLayout(host.get());
        host->resize(1000, 700);
        host->show();
    }

    template <typename T>
    T* child(const char* name) {
        T* found = host->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A widget of the main window, and a click on one of its toolbar buttons.
    template <typename T>
    T* widget(const char* name) {
        T* found = app->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void toolbar(const char* name) { QTest::mouseClick(widget<QPushButton>(name), Qt::LeftButton); }

    Tournament& tournament() { return *app->tournament(); }
    Json& info() { return tournament().get_info(); }
    Json on_disk() const { return Json::parse(read_file(path)); }
    void expect_saved() { EXPECT_EQ(on_disk(), info()) << "the file on disk is the document in memory"; }

    SettingsSandbox settings;
    ScratchDir scratch;
    std::string path;
    std::unique_ptr<Ui> app;
    std::unique_ptr<QWidget> host;
    QHBoxLayout* host_layout = nullptr;
};

}  // namespace quorvane::test
