#pragma once
// Helpers of the plug-in package tests: the IDE's serialize() services
// handed to the plug-in interface (with recorders for the page services),
// answering the next modal dialog, and PHP's own reading of a serialized
// value.

#include "plugins/ostratools/Ostraintf.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct TPluginServicesRecorder
{
    QStringList Events;                  // GetExistingEvents answers these
    QStringList Components;              // GetComponents answers these
    QMap<QString, QString> ComponentProperties;  // "component.property" -> value
    QStringList ProjectFiles;            // GetProjectFilenames answers these
    QStringList AddedEvents;             // "handler|body" per addEvent call
    QList<QPair<int, int>> Gotos;        // GotoPos calls
    QList<QPair<QString, QString>> Registered;  // class.property, editor class
    int AddEventColumn = 4;
    int AddEventLine = 12;
};

// Installs the IDE's conversions and recording page services; the recorder
// lives until the next call.
TPluginServicesRecorder &InstallPluginServices();

// Runs the action on the next modal dialog that opens (polling the event
// loop); the action must end the dialog.
void OnNextModal(std::function<void(QWidget *dialog)> action);

// var_export() of PHP's unserialize() of the text ("false" when PHP cannot
// read it); empty when php8.2 is missing.
QString PhpUnserialized(const QString &serialized);
// var_export() of a PHP expression.
QString PhpExport(const QString &expression);
