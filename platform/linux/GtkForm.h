// GTK 3 face of a form model: builds the window and its widgets from the
// form's stored properties, mirrors every model change in its widget and
// reports the user's typing, dragging and clicking to the models.
#pragma once

class TForm;

// Shows Form as it stands (created, OnCreate run) and runs GTK's loop until
// the form is closed, by one of its handlers or by the close box. False when
// no display could be opened; the form is then never shown.
bool RunGtkForm(TForm& Form);
