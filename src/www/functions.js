// page functions
