/*
 * Keeps the message twice, as UTF-8 for what() and as QString for Message().
 */
#include "Brenvik/uTierlinkErrors.h"

ETierlinkError::ETierlinkError(TTierlinkFailure failure, const QString &message)
    : std::runtime_error(message.toStdString()), FFailure(failure), FMessage(message)
{
}
