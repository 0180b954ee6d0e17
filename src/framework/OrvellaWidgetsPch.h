#pragma once

// The framework and the views: the stable headers of the levels below, and the widget headers
// most of their files use.
#include "OrvellaPch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QWidget>
