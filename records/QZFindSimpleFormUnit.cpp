/*
 * Runs the one-condition search window over the shared SearchSession, whose column, relation and
 * value boxes come from SearchBoxes. prepare runs before each exec and keeps a column chosen at an
 * earlier showing. Left and Right arrows move focus along the tab chain from every control.
 * SureButton hands the built expression to the session, which may refuse it, and AllDataButton
 * closes with OK at once.
 */
#include "records/QZFindSimpleFormUnit.h"
#include "forms/TabChain.h"

#include "forms/WindowActivation.h"
#include "common/MessageRoutines.h"
#include "forms/FormKeyRouter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qz {

namespace {

// QWidget keeps focusNextPrevChild protected; reaching it through a derived
// class keeps the window's tab order.
struct TabOrder : QWidget {
    using QWidget::focusNextPrevChild;
};

} // namespace

TQZFindSimpleForm::TQZFindSimpleForm(SearchSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_boxes(new SearchBoxes(this, session))
{
    setObjectName(QStringLiteral("QZFindSimpleForm"));
    setModal(true);
    // No owner chooses a language; the window keeps the one font it was drawn in.
    setFont(QFont(QStringLiteral("宋体"), 9));
    Label1 = m_boxes->Label1;
    Label2 = m_boxes->Label2;
    Label3 = m_boxes->Label3;
    ComboBox1 = m_boxes->ComboBox1;
    ComboBox2 = m_boxes->ComboBox2;
    TextEdit = m_boxes->TextEdit;
    DateEdit = m_boxes->DateEdit;
    ComboBox3 = m_boxes->ComboBox3;
    SureButton = new TQZPushButton(QStringLiteral("SureButton"), QStringLiteral("确认[F3]"), this);
    AllDataButton = new TQZPushButton(QStringLiteral("AllDataButton"), QStringLiteral("全部数据"), this);
    CloseButton = new TQZPushButton(QStringLiteral("CloseButton"), QStringLiteral("关闭[F12]"), this);
    buildLayout();

    setTabChain({ComboBox1, ComboBox2, TextEdit, DateEdit, ComboBox3, SureButton, AllDataButton, CloseButton});
    // The filter lets eventFilter take Left and Right before any of these controls handles them
    // itself.
    for (QWidget* control : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, TextEdit, DateEdit, ComboBox3,
                                                            SureButton, AllDataButton, CloseButton})
        control->installEventFilter(this);

    SureButton->OnClick = [this] { sureClick(); };
    AllDataButton->OnClick = [this] { chooseAllData(); };
    CloseButton->OnClick = [this] { reject(); };
    m_keys = new FormKeyRouter(this, FormFamily::AppPopShow);
    m_keys->setButton(FormButton::Ok, SureButton);
    m_keys->setButton(FormButton::Close, CloseButton);
}

void TQZFindSimpleForm::buildLayout()
{
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(4);
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(Label2, 0, 1);
    boxes->addWidget(Label3, 0, 2);
    boxes->addWidget(ComboBox1, 1, 0);
    boxes->addWidget(ComboBox2, 1, 1);
    boxes->addWidget(TextEdit, 1, 2);
    boxes->addWidget(DateEdit, 1, 2);
    boxes->addWidget(ComboBox3, 1, 2);
    boxes->setColumnStretch(0, 3);
    boxes->setColumnStretch(1, 2);
    boxes->setColumnStretch(2, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SureButton);
    buttons->addWidget(AllDataButton);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addLayout(boxes);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Sized for one row of boxes and one row of buttons; the stretch keeps the buttons at the
    // bottom when the window grows.
    resize(480, 130);
}

void TQZFindSimpleForm::prepare(const SearchWindowSetup& setup)
{
    applySearchWindowLook(this, setup);
    m_boxes->applyLook(setup.look);
    AllDataButton->setVisible(setup.allDataOffered);
    if (m_session.takeFillRequest())
        m_boxes->fill();
    // A column chosen at an earlier showing stays chosen.
    if (!m_boxes->hasField()) {
        // These apply only while no column is chosen yet; -1 leaves the column or relation box as
        // it is.
        if (setup.fieldIndex != -1) {
            m_boxes->selectField(setup.fieldIndex);
            m_boxes->clearEditors();
        }
        if (setup.connectionIndex != -1)
            m_boxes->selectRelation(setup.connectionIndex);
    }
}

void TQZFindSimpleForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Window-system showings such as restoring from minimised are ignored; only showings through
    // exec centre the window and focus the column box.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    ComboBox1->setFocus();
}

bool TQZFindSimpleForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Right moves focus forward and Left backward through the window's tab order. Returning
        // true keeps the key from the control, so a text box's cursor does not move with these
        // arrows.
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            (this->*&TabOrder::focusNextPrevChild)(key == Qt::Key_Right);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TQZFindSimpleForm::sureClick()
{
    // The session judges the build result. When it refuses, it names the box to focus, and the
    // window stays open.
    if (std::optional<SearchRefusal> refusal = m_session.acceptExpression(m_boxes->build())) {
        ShowWarningMessage(refusal->message);
        m_boxes->focus(refusal->focus);
        return;
    }
    accept();
}

void TQZFindSimpleForm::chooseAllData()
{
    // The session is told false here, where the several-condition window passes true; there is no
    // list to redraw before closing.
    m_session.chooseAllData(false);
    accept();
}

} // namespace qz
