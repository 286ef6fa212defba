// The first run starts as soon as the page is read.
start();
field.focus();
