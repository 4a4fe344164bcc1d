#include "RecordingWebView.h"
#include "WebView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QDebug>
static QElapsedTimer T;
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

using platform::WebView;

namespace {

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

TEST(RecordingWebView, RecordsCallsInOrder)
{
    RecordingWebView view;
    view.navigate("http://dict.example/?q=word");
    view.stop();
    view.navigate("/tmp/Google Search word.htm");
    view.scrollTo(0, 130);

    EXPECT_EQ(view.calls(), QStringList({"navigate http://dict.example/?q=word", "stop",
                                         "navigate /tmp/Google Search word.htm",
                                         "scrollTo 0,130"}));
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
    QObject::connect(&view, &WebView::downloadComplete, [&] { busyWhenSignalled = view.busy(); });

    view.finishLoad();

    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(busyWhenSignalled);
    EXPECT_EQ(view.readyState(), WebView::Complete);
    EXPECT_TRUE(view.hasDocument());
}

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
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            GTEST_SKIP() << "Qt WebEngine refuses to run as root unless "
                            "QTWEBENGINE_DISABLE_SANDBOX=1 is set (ctest sets it)";
        ASSERT_TRUE(dir.isValid());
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
        QSignalSpy done(view.get(), &WebView::downloadComplete);
        view->navigate(urlOrFile);
        EXPECT_TRUE(view->busy());
        EXPECT_EQ(view->readyState(), WebView::Loading);
        return done.wait(30000);
    }

    QWebEngineView *engine() const { return view->widget()->findChild<QWebEngineView *>(); }

    QTemporaryDir dir;
    QString pagePath;
    QWidget host;
    std::unique_ptr<platform::WebEngineView> view;
};

TEST_F(WebEngineViewTest, LocalFileLoadsToCompleteAndReportsTheDownload)
{
    ASSERT_TRUE(loads(pagePath));
    EXPECT_FALSE(view->busy());
    EXPECT_EQ(view->readyState(), WebView::Complete);
    EXPECT_TRUE(view->hasDocument());
    EXPECT_EQ(engine()->url(), QUrl::fromLocalFile(pagePath));
}

TEST_F(WebEngineViewTest, TakesPathsAndFileUrlsAlike)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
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
    ASSERT_TRUE(loads(dir.filePath("FileNotFound.htm")));
    EXPECT_FALSE(view->busy());
    EXPECT_EQ(view->readyState(), WebView::Complete);
}

TEST_F(WebEngineViewTest, ScrollsTheLoadedDocument)
{
    ASSERT_TRUE(loads(pagePath));
    view->scrollTo(0, 130);
    int scrollY = -1;
    const auto readScroll = [&] {
        engine()->page()->runJavaScript("window.scrollY",
                                        [&](const QVariant &y) { scrollY = y.toInt(); });
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            readScroll();
            QTest::qWait(20);
            return scrollY == 130;
        },
        10000));
}

TEST_F(WebEngineViewTest, StopEndsBusyAtOnce)
{
    view->navigate(pagePath);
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
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString pageUrl() const { return QStringLiteral("http://127.0.0.1:%1/word").arg(serverPort()); }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->peek(socket->bytesAvailable());
        qDebug() << T.elapsed() << "request" << request.left(30);
        if (!request.contains("\r\n\r\n") || request.startsWith("GET /stalled.png"))
            return;
        const QByteArray html = "<html><body>word <img src=\"/stalled.png\"></body></html>";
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

    T.start();
    view->navigate(server.pageUrl());
    QObject::connect(engine(), &QWebEngineView::loadProgress, [&](int p){ qDebug() << T.elapsed() << "progress" << p; });
    QObject::connect(engine(), &QWebEngineView::loadFinished, [&](bool p){ qDebug() << T.elapsed() << "finished" << p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->readyState() == WebView::Interactive; }, 30000));
    EXPECT_TRUE(view->busy());
    EXPECT_TRUE(view->hasDocument());
    EXPECT_EQ(done.count(), 0);

    qDebug() << T.elapsed() << "interactive";
    view->stop();
    EXPECT_FALSE(view->busy());
    EXPECT_EQ(view->readyState(), WebView::Complete);
    EXPECT_TRUE(done.wait(30000)); // a stopped load ends as a download too
    EXPECT_EQ(view->readyState(), WebView::Complete);
}

} // namespace
