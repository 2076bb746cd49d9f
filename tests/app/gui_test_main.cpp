// Runs the widget tests inside one QApplication on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef __SANITIZE_ADDRESS__
// The leaks the sanitized tests pass over, also when CTest lists the tests at build
// time without the tests' environment.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" QUORVANE_SOURCE_DIR "/tests/app/lsan_suppressions.txt";
}
#endif

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
