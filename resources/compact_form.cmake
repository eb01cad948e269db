# Copies a form without the indentation between its elements: the line breaks and spaces are
# most of a form's size and of the time it takes to read at start-up. Only runs of white space
# that begin a new line are dropped, so a text made of spaces keeps them.
file(READ ${IN} text)
string(REGEX REPLACE ">\r?\n[ \t\r\n]*<" "><" text "${text}")
file(WRITE ${OUT} "${text}")
