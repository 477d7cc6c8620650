#pragma once

// GTK's own drawing makes a field's or a button's bevel, and a group's
// etched frame, of two lines one pixel each, however thick the style's
// border, and outlines check boxes and radio buttons with one pixel: at a
// scale the border would stay two pixels inside a wider space. Once
// installed, the bevels and frames of every style drawn by GTK itself are as
// thick as their border, each of the two lines half of it, and the outlines
// as thick as one such line; a border of two pixels or less is drawn by GTK
// as before. Installing again changes nothing.
void DrawBevelsAtTheirThickness();

// A style's border (its xthickness and ythickness) is a length of the
// design, the theme's or GTK's own: every style GTK makes from the rc files
// after this call has it at the scale, whatever rule gave it, the tooltips'
// padding and the menus' rows too.
void DrawThicknessAtScale(double scale);
