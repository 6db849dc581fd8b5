#include <QApplication>

#include <gtest/gtest.h>

// The viewer's widgets need an application object for the whole run.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
