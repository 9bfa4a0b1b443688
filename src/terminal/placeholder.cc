// The terminal front end lives here.
