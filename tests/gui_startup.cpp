#include "WindowFixture.h"
#include "SqlDataSet.h"
#include <QCursor>
#include <QTest>

TEST_F(WindowFixture, Probe)
{
    start();
    QCursor::setPos(0, 0);
    win->show();
    for (int i = 0; i < 20; ++i) QTest::qWait(10);
    qDebug() << "tips" << tipDialogs << "focus" << win->focusWidget() << QApplication::focusWidget() << QCursor::pos() << win->SelectWords_Btn->mapToGlobal(QPoint(62, 26)) << win->size();
    QTest::keyClick(win->focusWidget(), Qt::Key_A);
    qDebug() << win->JumpTo_Edt->text();
}
