#pragma once
// An answer value as JSON for people to read: data packets become lists of rows (objects by
// field name, dates as ISO text), everything else keeps its shape.

#include <QCborValue>
#include <QJsonValue>

namespace server {

QJsonValue answerToJson(const QCborValue &value);

} // namespace server
