#include "RecordingWebView.h"
#include "WebView.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

using platform::WebView;

namespace
{

// Waits in a running event loop: the browser's own tasks run on the GUI thread too, and a
// sleeping poll would hold them up.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(5);
    // A condition that already holds returns without running the loop; otherwise the 5 ms poll or
    // the timeout quits it, and the final check decides the result.
    if (!condition())
        loop.exec();
    return condition();
}

// Inside the block the factory is alive and supplies the view; once it is destroyed,
// `createWebView` yields a real `WebEngineView` again.
TEST(RecordingWebView, FactoryHandsOutRecordingViewsWhileItLives)
{
    QWidget page;
    {
        RecordingWebViewFactory factory;
        auto view = platform::createWebView(&page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view.get(), factory.view());
        EXPECT_EQ(view->widget()->parentWidget(), &page);
    }
    auto real = platform::createWebView(&page);
    EXPECT_NE(dynamic_cast<platform::WebEngineView *>(real.get()), nullptr);
}

// Each call is logged as its name plus arguments, with scroll offsets written as "x,y".
TEST(RecordingWebView, RecordsCallsInOrder)
{
    RecordingWebView view;
    view.navigate("http://dict.example/?q=word");
    view.stop();
    view.navigate("/tmp/Google Search word.htm");
    view.scrollTo(0, 130);

    EXPECT_EQ(view.calls(),
              QStringList({"navigate http://dict.example/?q=word", "stop",
                           "navigate /tmp/Google Search word.htm", "scrollTo 0,130"}));
    EXPECT_EQ(view.navigations().size(), 2);
    EXPECT_EQ(view.stops(), 1);
    EXPECT_EQ(view.scrolls(), QList<QPoint>{QPoint(0, 130)});
    // Recording changes none of what the view reports: the test sets that.
    EXPECT_FALSE(view.busy());
    EXPECT_EQ(view.readyState(), WebView::Uninitialized);
}

TEST(RecordingWebView, FinishLoadReportsACompleteDocument)
{
    RecordingWebView view;
    view.setBusy(true);
    view.setReadyState(WebView::Interactive);
    QSignalSpy done(&view, &WebView::downloadComplete);
    bool busyWhenSignalled = true;
    // Reads `busy` from inside the signal, so the check proves busy is cleared before
    // `downloadComplete` is emitted.
    QObject::connect(&view, &WebView::downloadComplete, [&] { busyWhenSignalled = view.busy(); });

    view.finishLoad();

    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(busyWhenSignalled);
    EXPECT_EQ(view.readyState(), WebView::Complete);
    EXPECT_TRUE(view.hasDocument());
}

// For both view kinds, destroying the view deletes its widget. If the parent goes first,
// `widget()` reports null and the view can still be destroyed afterwards.
TEST(WebViewOwnership, WidgetGoesWithTheViewAndSurvivesItsParent)
{
    for (bool realView : {false, true}) {
        auto parent = std::make_unique<QWidget>();
        std::unique_ptr<WebView> view;
        if (realView)
            view = std::make_unique<platform::WebEngineView>(parent.get());
        else
            view = std::make_unique<RecordingWebView>(parent.get());
        QPointer<QWidget> widget = view->widget();
        view.reset();
        EXPECT_TRUE(widget.isNull());

        view = std::make_unique<RecordingWebView>(parent.get());
        parent.reset(); // the window's children may go first
        EXPECT_EQ(view->widget(), nullptr);
        view.reset();
    }
}

// Only the info messages of "qt.webenginecontext" itself are switched off; its subcategory, the
// default category and warnings stay enabled.
TEST(WebEngineLogging, StartUpReportIsQuietAndWarningsStay)
{
    platform::quietWebEngineLogging();
    const QLoggingCategory context("qt.webenginecontext");
    EXPECT_FALSE(context.isInfoEnabled());
    EXPECT_TRUE(context.isWarningEnabled());
    EXPECT_TRUE(QLoggingCategory("qt.webenginecontext.other").isInfoEnabled());
    EXPECT_TRUE(QLoggingCategory::defaultCategory()->isInfoEnabled());
    EXPECT_TRUE(QLoggingCategory::defaultCategory()->isWarningEnabled());
}

// Stop and scroll before any navigation leave the view idle and create no browser child.
TEST(WebEngineView, StartsNoBrowserBeforeTheFirstPage)
{
    QWidget page;
    platform::WebEngineView view(&page);
    view.stop();
    view.scrollTo(0, 130);
    EXPECT_FALSE(view.busy());
    EXPECT_EQ(view.readyState(), WebView::Uninitialized);
    EXPECT_FALSE(view.hasDocument());
    EXPECT_EQ(view.widget()->findChild<QWebEngineView *>(), nullptr);
}

// Drives the real browser on local files.
class WebEngineViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test is skipped when running as root without the variable that disables the sandbox.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            GTEST_SKIP() << "Qt WebEngine refuses to run as root unless "
                            "QTWEBENGINE_DISABLE_SANDBOX=1 is set (ctest sets it)";
        ASSERT_TRUE(dir.isValid());
        // The 4000-pixel body gives the page room to scroll to 130.
        pagePath = writePage("Google Search word.htm",
                             "<html><body style=\"height: 4000px\">word</body></html>");
        host.resize(400, 300);
        view = std::make_unique<platform::WebEngineView>(&host);
        view->widget()->resize(host.size());
        host.show();
    }

    QString writePage(const QString &name, const QByteArray &html)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
        return file.fileName();
    }

    // Waits for the end of the download that navigate() started.
    bool loads(const QString &urlOrFile)
    {
        // The spy exists before `navigate`, so a completion signalled during the call itself is
        // not missed.
        QSignalSpy done(view.get(), &WebView::downloadComplete);
        view->navigate(urlOrFile);
        EXPECT_TRUE(view->busy());
        EXPECT_EQ(view->readyState(), WebView::Loading);
        return done.wait(30000);
    }

    // Looked up each time, because the browser widget is created lazily at the first navigation.
    QWebEngineView *engine() const { return view->widget()->findChild<QWebEngineView *>(); }

    QTemporaryDir dir;
    QString pagePath;
    QWidget host;
    // Declared after `host`, so the view is destroyed before the window that holds its widget.
    std::unique_ptr<platform::WebEngineView> view;
};

TEST_F(WebEngineViewTest, LocalFileLoadsToCompleteAndReportsTheDownload)
{
    ASSERT_TRUE(loads(pagePath));
    EXPECT_FALSE(view->busy());
    EXPECT_EQ(view->readyState(), WebView::Complete);
    EXPECT_TRUE(view->hasDocument());
    EXPECT_EQ(engine()->url(), QUrl::fromLocalFile(pagePath));
    // Made after its container was shown, the browser must show itself too.
    EXPECT_TRUE(engine()->isVisible());
}

TEST_F(WebEngineViewTest, TakesPathsAndFileUrlsAlike)
{
    const QString previous = QDir::currentPath();
    // A relative name resolves against the current directory, so it is moved to the page's folder.
    QDir::setCurrent(dir.path());
    // A bare name, a dot-relative name, an absolute path and a file URL must all load the same
    // URL.
    const QString forms[] = {"Google Search word.htm", "./Google Search word.htm", pagePath,
                             QUrl::fromLocalFile(pagePath).toString()};
    for (const QString &form : forms) {
        ASSERT_TRUE(loads(form)) << form.toStdString();
        EXPECT_EQ(engine()->url(), QUrl::fromLocalFile(pagePath)) << form.toStdString();
    }
    QDir::setCurrent(previous);
}

TEST_F(WebEngineViewTest, MissingFileStillEndsTheDownload)
{
    // A missing file still reaches Complete and emits `downloadComplete`, so a waiting caller is
    // never left hanging.
    ASSERT_TRUE(loads(dir.filePath("FileNotFound.htm")));
    EXPECT_FALSE(view->busy());
    EXPECT_EQ(view->readyState(), WebView::Complete);
}

TEST_F(WebEngineViewTest, ScrollsTheLoadedDocument)
{
    ASSERT_TRUE(loads(pagePath));
    view->scrollTo(0, 130);
    // Shared with the callbacks, which may still arrive after this test body has returned.
    auto scrollY = std::make_shared<int>(-1);
    EXPECT_TRUE(waitUntil([&] {
        // `runJavaScript` answers asynchronously, so each poll sends a new query and checks the
        // last answer received.
        engine()->page()->runJavaScript("window.scrollY",
                                        [scrollY](const QVariant &y) { *scrollY = y.toInt(); });
        return *scrollY == 130;
    }));
}

TEST_F(WebEngineViewTest, StopEndsBusyAtOnce)
{
    view->navigate(pagePath);
    // `stop` clears busy at once, without waiting for the engine to report back.
    view->stop();
    EXPECT_FALSE(view->busy());
    // A look-up right after the stop loads as usual.
    ASSERT_TRUE(loads(pagePath));
    EXPECT_EQ(view->readyState(), WebView::Complete);
}

// Serves one page on the loopback address and never answers the request for its image, so the
// page's load stays open after its document is parsed.
class StalledImageServer : public QTcpServer
{
public:
    StalledImageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection and answers each socket when its data arrives.
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString pageUrl() const { return QStringLiteral("http://127.0.0.1:%1/word").arg(serverPort()); }

private:
    void answer(QTcpSocket *socket)
    {
        // `peek` leaves the bytes in the socket, so a request that arrives in pieces is checked
        // again in full once the blank line ending its headers has come. The image request gets no
        // reply and its socket stays open.
        const QByteArray request = socket->peek(socket->bytesAvailable());
        if (!request.contains("\r\n\r\n") || request.startsWith("GET /stalled.png"))
            return;
        const QByteArray html = "<html><body>word <img src=\"/stalled.png\"></body></html>";
        // The page is sent with its length and "Connection: close", and the socket is then closed.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(html.size()) + "\r\nConnection: close\r\n\r\n" + html);
        socket->disconnectFromHost();
    }
};

TEST_F(WebEngineViewTest, DocumentIsInteractiveWhileAnImageStillLoads)
{
    StalledImageServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QSignalSpy done(view.get(), &WebView::downloadComplete);

    view->navigate(server.pageUrl());
    // The document is parsed while the image still loads, so the state stops at Interactive with
    // busy still true and no completion signal yet.
    ASSERT_TRUE(waitUntil([&] { return view->readyState() == WebView::Interactive; }));
    EXPECT_TRUE(view->busy());
    EXPECT_TRUE(view->hasDocument());
    EXPECT_EQ(done.count(), 0);

    view->stop();
    EXPECT_FALSE(view->busy());
    EXPECT_EQ(view->readyState(), WebView::Complete);
    EXPECT_TRUE(done.wait(30000)); // a stopped load ends as a download too
    EXPECT_EQ(view->readyState(), WebView::Complete);
}

} // namespace
