#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

// QTEST_MAIN for tests that start the browser engine. Qt WebEngine shares the windows' graphics
// context, which must be asked for before the application object exists. The browser profiles'
// folders go below one temporary folder, given to the test object, that outlives the application:
// the browser engine writes to them until it shuts down with it.
#define KEYRANK_BROWSER_TEST_MAIN(TestClass, Application)                                                    \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        QTemporaryDir storage;                                                                               \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                          \
        Application app(argc, argv);                                                                         \
        TestClass test(storage.path());                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
