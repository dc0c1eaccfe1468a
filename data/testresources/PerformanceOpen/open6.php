<?php
// File 6 opened in one go with the others.
class Opened6
{
    public function name()
    {
        return "opened 6";
    }
}
