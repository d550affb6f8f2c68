#pragma once
// What the parameter plug-in and the program share about the parameter
// forms. A form is handed out as a factory that makes it under a parent
// widget; the parameter window owns what it makes.

class QWidget;

using ParamFormFactory = QWidget* (*)(QWidget* parent);
