#pragma once

#include <QString>

class QWidget;

namespace qz {

// Asks for a report template file to open; empty when the person gives up.
QString askReportTemplateToOpen(QWidget* parent);
// Asks where to save a report template, proposing `proposed`; empty when
// the person gives up.
QString askReportTemplateToSave(QWidget* parent, const QString& proposed);

} // namespace qz
