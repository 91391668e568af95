#pragma once

#include <QString>

class QWidget;

namespace qz {

// Asks where a PDF proof of waybills goes; empty when the person gives up.
QString askPdfFileName(QWidget* parent);

} // namespace qz
