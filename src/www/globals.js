// page globals
