#pragma once

#include "WebView.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// A web view that loads nothing: it records what it is asked to do, and the test sets what it
// reports (busy, ready state, document) and fires downloadComplete when it likes.
class RecordingWebView : public platform::WebView
{
    Q_OBJECT
public:
    explicit RecordingWebView(QWidget *parent = nullptr);
    ~RecordingWebView() override;

    void navigate(const QString &urlOrFile) override;
    void stop() override;
    bool busy() const override { return m_busy; }
    ReadyState readyState() const override { return m_readyState; }
    bool hasDocument() const override { return m_hasDocument; }
    void scrollTo(int x, int y) override;
    QWidget *widget() override { return m_widget; }

    // Every call in order: "navigate <urlOrFile>", "stop", "scrollTo <x>,<y>".
    QStringList calls() const { return m_calls; }
    QStringList navigations() const { return m_navigations; }
    int stops() const { return m_stops; }
    QList<QPoint> scrolls() const { return m_scrolls; }
    void clearCalls();

    void setBusy(bool busy) { m_busy = busy; }
    void setReadyState(ReadyState state) { m_readyState = state; }
    void setHasDocument(bool hasDocument) { m_hasDocument = hasDocument; }
    // A load ends as the real view ends one: not busy, complete, a document, then the signal.
    void finishLoad();

private:
    QPointer<QWidget> m_widget;
    QStringList m_calls;
    QStringList m_navigations;
    int m_stops = 0;
    QList<QPoint> m_scrolls;
    bool m_busy = false;
    ReadyState m_readyState = Uninitialized;
    bool m_hasDocument = false;
};

// While it lives, createWebView makes RecordingWebViews; view() is the last one made.
class RecordingWebViewFactory
{
public:
    RecordingWebViewFactory();
    ~RecordingWebViewFactory();
    RecordingWebViewFactory(const RecordingWebViewFactory &) = delete;
    RecordingWebViewFactory &operator=(const RecordingWebViewFactory &) = delete;

    RecordingWebView *view() const { return m_last; }

private:
    QPointer<RecordingWebView> m_last;
};
