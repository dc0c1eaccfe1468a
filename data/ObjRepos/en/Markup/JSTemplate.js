// New script
|
